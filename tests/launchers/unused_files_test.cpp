// A launcher's file that cannot be used was passed over without a word, and with it every save in
// the places it names: a library list Steam was writing when the machine went down, a Lutris game
// file cut short on a full disk, a FIFO in a file's place. Each is now kept, with its launcher
// and why, for the player to be told; whole files as the launchers write them are not.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_home.h"
#include "launchers/all_places.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;

// Steam's library list as Steam writes it (tabs, LF).
std::string LibraryList(const fs::path& library)
{
    return "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() +
           "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"7024712468386036633\"\n\t\t\"totalsize\"\t\t\"0"
           "\"\n"
           "\t\t\"apps\"\n\t\t{\n\t\t\t\"2280\"\t\t\"1034567\"\n\t\t}\n\t}\n}\n";
}

// A Lutris game file as PyYAML's safe_dump writes it, a Japanese folder escaped.
const std::string kLutrisGame =
    "game:\n  exe: \"/mnt/games/\\u30B2\\u30FC\\u30E0/drive_c/ARCVALE/arcvale.exe\"\n"
    "  prefix: \"/mnt/games/\\u30B2\\u30FC\\u30E0\"\nwine:\n  version: lutris-7.2-2-x86_64\n";

// Bottles' data.yml as PyYAML's SafeDumper writes it (keys sorted).
const std::string kBottlesData =
    "custom_bottles_path: /mnt/big disk/bottles\nfunding_dialog_dismissed: false\n"
    "personal_repositories: {}\nwindow_height: 720\nwindow_width: 1200\n";

// Heroic's game config as JSON.stringify(config, null, 2) writes it.
const std::string kHeroicGame =
    "{\n  \"Arcvale\": {\n    \"winePrefix\": \"/home/player/Games/Heroic/Prefixes/ARCVALE\",\n"
    "    \"wineVersion\": {\n      \"bin\": \"/usr/bin/wine\",\n      \"name\": \"Wine Default\"\n    }\n"
    "  },\n  \"version\": \"v0\",\n  \"explicit\": true\n}";
const std::string kHeroicConfig =
    "{\n  \"defaultSettings\": {\n    \"defaultWinePrefix\": \"/home/player/Games/Heroic/Prefixes\",\n"
    "    \"winePrefix\": \"/home/player/.wine\"\n  },\n  \"version\": \"v0\"\n}";

// A pga.db with Lutris's games table, as Lutris makes it at its first start.
void LutrisDatabase(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, runner TEXT, "
                     "directory TEXT, installed INTEGER, configpath TEXT); CREATE TABLE sources (id "
                     "INTEGER PRIMARY KEY, uri TEXT UNIQUE); INSERT INTO games (name, slug, configpath) "
                     "VALUES ('ARCVALE SAGA', 'arcvale-saga', 'arcvale-saga-1700000000')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

// The file's first bytes only: cut off where its writer stopped.
void CutTo(const fs::path& file, std::uintmax_t bytes)
{
    ASSERT_GT(fs::file_size(file), bytes);
    fs::resize_file(file, bytes);
}

void Fifo(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

class UnusedFiles : public FakeHome {
protected:
    std::vector<TUnusedFile> Unused()
    {
        TDiskFolderReader disk;
        std::vector<TUnusedFile> unused;
        AllGamePlaces(places_, disk, &unused);
        return unused;
    }
};

struct Case {
    const char* name;
    const char* launcher;
    const char* file;  // in the home folder
    std::function<void(const fs::path& file)> make;
    TUnusedFile::TWhy why;
};

// Each file in the shape that cannot be used, alone in the home: it is named once, with its
// launcher and why.
TEST_F(UnusedFiles, AFileThatCannotBeUsedIsNamedWithItsLauncherAndWhy)
{
    const Case cases[] = {
        {"Steam's list cut off inside a library's block", "Steam",
         ".local/share/Steam/steamapps/libraryfolders.vdf",
         [this](const fs::path& file) {
             const std::string list = LibraryList(Home(".local/share/Steam"));
             File(file, list);
             CutTo(file, list.find("\t\t\"label\""));
         },
         TUnusedFile::TWhy::Broken},
        {"Steam's list cut off inside a quoted path", "Steam",
         ".local/share/Steam/steamapps/libraryfolders.vdf",
         [this](const fs::path& file) {
             File(file, LibraryList(Home(".local/share/Steam")));
             CutTo(file, 30);
         },
         TUnusedFile::TWhy::Broken},
        {"Steam's list empty, as a full disk leaves it", "Steam",
         ".local/share/Steam/steamapps/libraryfolders.vdf", [](const fs::path& file) { File(file, ""); },
         TUnusedFile::TWhy::Broken},
        {"a FIFO for Steam's older list", "Steam", ".local/share/Steam/config/libraryfolders.vdf",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path().parent_path() / "steamapps");
             Fifo(file);
         },
         TUnusedFile::TWhy::NotRegular},
        {"a Lutris game file cut off inside an escaped folder", "Lutris",
         ".local/share/lutris/games/arcvale-saga-1700000000.yml",
         [](const fs::path& file) {
             File(file, kLutrisGame);
             CutTo(file, 40);
         },
         TUnusedFile::TWhy::Broken},
        {"a FIFO for a Lutris game file", "Lutris", ".config/lutris/games/arcvale-saga-1700000000.yml",
         [](const fs::path& file) { Fifo(file); }, TUnusedFile::TWhy::NotRegular},
        {"Lutris's library cut off after its first page", "Lutris", ".local/share/lutris/pga.db",
         [](const fs::path& file) {
             LutrisDatabase(file);
             CutTo(file, 4096);
         },
         TUnusedFile::TWhy::Broken},
        {"a FIFO for Lutris's library", "Lutris", ".local/share/lutris/pga.db",
         [](const fs::path& file) { Fifo(file); }, TUnusedFile::TWhy::NotRegular},
        {"Bottles' data.yml cut off inside a mapping", "Bottles", ".local/share/bottles/data.yml",
         [](const fs::path& file) {
             File(file, kBottlesData);
             CutTo(file, kBottlesData.find("{}") + 1);
         },
         TUnusedFile::TWhy::Broken},
        {"a FIFO for a bottle's placeholder.yml", "Bottles",
         ".local/share/bottles/bottles/Custom/placeholder.yml", [](const fs::path& file) { Fifo(file); },
         TUnusedFile::TWhy::NotRegular},
        {"Heroic's game config cut off", "Heroic", ".config/heroic/GamesConfig/Arcvale.json",
         [](const fs::path& file) {
             File(file, kHeroicGame);
             CutTo(file, kHeroicGame.find("ARCVALE"));
         },
         TUnusedFile::TWhy::Broken},
        {"Heroic's config.json cut off", "Heroic", ".config/heroic/config.json",
         [](const fs::path& file) {
             File(file, kHeroicConfig);
             CutTo(file, kHeroicConfig.size() - 3);
         },
         TUnusedFile::TWhy::Broken},
        {"a FIFO for Heroic's config.json", "Heroic", ".config/heroic/config.json",
         [](const fs::path& file) { Fifo(file); }, TUnusedFile::TWhy::NotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Home());
        fs::create_directories(Home());
        const fs::path file = Home(c.file);
        c.make(file);
        const std::vector<TUnusedFile> unused = Unused();  // a FIFO opened would block here
        ASSERT_EQ(unused.size(), 1u);
        EXPECT_EQ(unused[0].launcher, c.launcher);
        EXPECT_EQ(unused[0].file, file);
        EXPECT_EQ(unused[0].why, c.why);
    }
}

// The same files whole, as the launchers write them, and files that are not there (a launcher
// that is not installed) pass without a word.
TEST_F(UnusedFiles, WholeFilesAndMissingOnesAreNoneOfThem)
{
    EXPECT_EQ(Unused(), std::vector<TUnusedFile>()) << "an empty home";
    File(Home(".local/share/Steam/steamapps/libraryfolders.vdf"), LibraryList(Home(".local/share/Steam")));
    File(Home(".local/share/Steam/config/libraryfolders.vdf"), LibraryList(Home(".local/share/Steam")));
    File(Home(".local/share/lutris/games/arcvale-saga-1700000000.yml"), kLutrisGame);
    LutrisDatabase(Home(".local/share/lutris/pga.db"));
    File(Home(".local/share/bottles/data.yml"), kBottlesData);
    File(Home(".local/share/bottles/bottles/Custom/placeholder.yml"), "Path: /mnt/big disk/Custom\n");
    File(Home(".config/heroic/GamesConfig/Arcvale.json"), kHeroicGame);
    File(Home(".config/heroic/config.json"), kHeroicConfig);
    EXPECT_EQ(Unused(), std::vector<TUnusedFile>());
}

// A file its owner alone may read: named with the reason. Root reads every file, so the case
// can only be made by another user.
TEST_F(UnusedFiles, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read a file of mode 000";
    const fs::path file = File(Home(".config/heroic/config.json"), kHeroicConfig);
    fs::permissions(file, fs::perms::none);
    const std::vector<TUnusedFile> unused = Unused();
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0], (TUnusedFile{"Heroic", file, TUnusedFile::TWhy::Unreadable, EACCES}));
}

}  // namespace
}  // namespace arcsaga::test
