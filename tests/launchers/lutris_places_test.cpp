// Lutris's game files as Lutris writes them (PyYAML 6.0's safe_dump, default_flow_style=False;
// tests/launchers/lutris_game_files.py makes each text below) and its pga.db, on a fake home: a
// folded or escaped prefix read wrong is a wrong folder, a $GAMEDIR or a missing prefix line
// a game never searched.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fake_home.h"
#include "launchers/all_places.h"
#include "launchers/lutris_places.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;

// Each text goes through ReadLutrisGameFile alone, with no disk or database behind it, so the
// expected strings are the raw values of the game section: $GAMEDIR and the rest stay unresolved
// until LutrisPath. A key that is absent, commented out or placed in another section reads as an
// empty string, and the file still counts as read.
TEST(LutrisGameFile, ReadsTheGameSectionAsPyYamlWritesIt)
{
    struct Case {
        const char* name;
        const char* text;
        std::string prefix;
        std::string exe;
    };
    const Case cases[] = {
        {"plain",
         "game:\n  exe: /home/me/Games/arcvale-saga/drive_c/ARCVALE/arcvale.exe\n  prefix: "
         "/home/me/Games/arcvale-saga\nsystem:\n  disable_runtime: true\nwine:\n  version: "
         "lutris-7.2-2-x86_64\n",
         "/home/me/Games/arcvale-saga", "/home/me/Games/arcvale-saga/drive_c/ARCVALE/arcvale.exe"},
        {"a long prefix folded onto a second line",
         "game:\n  exe: arcvale.exe\n  prefix: /home/me/Games/Wine Prefixes For Strategy Games/ARCVALE SAGA "
         "Millena Awakening\n    Edition/prefix\n",
         "/home/me/Games/Wine Prefixes For Strategy Games/ARCVALE SAGA Millena Awakening Edition/prefix",
         "arcvale.exe"},
        {"Japanese written escaped",
         "game:\n  prefix: "
         "\"/home/me/\\u30B2\\u30FC\\u30E0/\\u30A2\\u30FC\\u30AF\\u30F4\\u30A7\\u30A4\\u30EB\"\n",
         "/home/me/ゲーム/アークヴェイル", ""},
        {"escaped and folded with line continuations",
         "game:\n  prefix: "
         "\"/home/me/\\u30B2\\u30FC\\u30E0/\\u30EF\\u30A4\\u30F3\\u306E\\u30D7\\u30EC\\u30D5\\u30A3\\\n"
         "    "
         "\\u30C3\\u30AF\\u30B9/\\u30A2\\u30FC\\u30AF\\u30F4\\u30A7\\u30A4\\u30EB\\u30FB\\u30B5\\u30FC\\\n"
         "    \\u30AC \\uFF5E\\u30DF\\u30EC\\u30CA\\u899A\\u9192\\uFF5E/prefix\"\n",
         "/home/me/ゲーム/ワインのプレフィックス/アークヴェイル・サーガ ～ミレナ覚醒～/prefix", ""},
        {"single-quoted with a doubled quote", "game:\n  prefix: '/mnt/old: games/Player''s Prefix'\n",
         "/mnt/old: games/Player's Prefix", ""},
        {"$GAMEDIR", "game:\n  exe: $GAMEDIR/drive_c/ARCVALE/arcvale.exe\n  prefix: $GAMEDIR\n", "$GAMEDIR",
         "$GAMEDIR/drive_c/ARCVALE/arcvale.exe"},
        {"no prefix line", "game:\n  exe: /home/me/Games/arc/drive_c/ARCVALE/arcvale.exe\n", "",
         "/home/me/Games/arc/drive_c/ARCVALE/arcvale.exe"},
        {"another section's prefix", "system:\n  prefix: /not/this\ngame:\n  exe: x.exe\n", "", "x.exe"},
        {"commented", "game:\n  # prefix: /not/this\n  exe: x.exe\n", "", "x.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TLutrisGameFile> file = ReadLutrisGameFile(c.text);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->prefix, c.prefix);
        EXPECT_EQ(file->exe, c.exe);
    }
    // Broken syntax, a list at the top level and an empty text give no value at all, which keeps
    // them apart from a readable file that merely lacks a prefix.
    for (const char* broken : {"game: [unclosed", "- a list\n- not a mapping\n", ""}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ReadLutrisGameFile(broken).has_value());
    }
}

// The test makes none of these folders, so the results have to come from the text of the value,
// the home folder and the game's directory.
TEST(LutrisGameFile, ResolvesHomeGameDirAndRelativePaths)
{
    struct Case {
        const char* value;
        const char* gameDir;
        fs::path path;
    };
    // An empty path means the value leads nowhere: $GAMEDIR or a relative "arc.exe" without a game
    // directory, or an empty value even when the directory is known. The trailing slash has to go
    // because fs::path compares by element: "/opt/arc/" ends in an extra empty element and would
    // not equal "/opt/arc".
    const Case cases[] = {
        {"~/Games/arc", "", "/home/me/Games/arc"},
        {"~", "", "/home/me"},
        {"$GAMEDIR", "/mnt/games/arc", "/mnt/games/arc"},
        {"$GAMEDIR/drive_c/ARC/arc.exe", "/mnt/games/arc", "/mnt/games/arc/drive_c/ARC/arc.exe"},
        {"$GAMEDIR", "", ""},  // a game that pga.db does not know
        {"arc.exe", "/mnt/games/arc", "/mnt/games/arc/arc.exe"},
        {"arc.exe", "", ""},
        {"/opt/arc/../arc2", "", "/opt/arc2"},
        {"/opt/arc/", "", "/opt/arc"},
        {"~/Games/arc/", "", "/home/me/Games/arc"},
        {"", "/mnt/games/arc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LutrisPath(c.value, "/home/me", c.gameDir), c.path);
    }
    // Only a last dash followed by digits is cut, however short the number: "arcvale-2" becomes
    // "arcvale", while "arcvale-saga-", with no digit after the dash, stays whole.
    EXPECT_EQ(SlugOfConfigName("arcvale-saga-1700000000"), "arcvale-saga");
    EXPECT_EQ(SlugOfConfigName("arcvale-saga"), "arcvale-saga");
    EXPECT_EQ(SlugOfConfigName("arcvale-2"), "arcvale");
    EXPECT_EQ(SlugOfConfigName("arcvale-saga-"), "arcvale-saga-");
}

class LutrisHome : public FakeHome {
protected:
    // A pga.db with Lutris's games table (the columns of lutris/database/schema.py) and one row
    // per game.
    struct Row {
        const char* slug;
        // Equal to the game file's name without ".yml" in the row the test below writes.
        const char* configpath;
        // The folder that $GAMEDIR stands for in that game's file.
        std::string directory;
    };
    // Returns void because a failing ASSERT leaves the function with a plain return. That ends
    // only this helper, and the calling test goes on.
    static void Database(const fs::path& path, const std::vector<Row>& rows)
    {
        // SQLite creates a missing database file but not the folders above it.
        fs::create_directories(path.parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db,
                      "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, sortname TEXT, slug TEXT, "
                      "installer_slug TEXT, parent_slug TEXT, platform TEXT, runner TEXT, executable TEXT, "
                      "directory TEXT, updated DATETIME, lastplayed INTEGER, installed INTEGER, "
                      "installed_at INTEGER, year INTEGER, configpath TEXT, has_custom_banner INTEGER, "
                      "has_custom_icon INTEGER, has_custom_coverart_big INTEGER, playtime REAL, "
                      "service TEXT, service_id TEXT, discord_id TEXT)",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (const Row& row : rows) {
            sqlite3_stmt* insert = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(db,
                                   "INSERT INTO games (name, slug, runner, platform, directory, installed, "
                                   "configpath) VALUES ('ARCVALE SAGA', ?, 'wine', 'Windows', ?, 1, ?)",
                                   -1, &insert, nullptr),
                SQLITE_OK);
            // Parameters count from 1 and follow the question marks in the statement: slug,
            // directory, configpath. That is not the order of Row's fields, so a change to either
            // must be matched here. The length -1 reads up to the terminating zero, and
            // SQLITE_TRANSIENT has SQLite take its own copy.
            sqlite3_bind_text(insert, 1, row.slug, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, row.directory.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, row.configpath, -1, SQLITE_TRANSIENT);
            // An INSERT yields no rows, so one step ends in SQLITE_DONE. EXPECT lets the statement
            // be finalized even when the step fails.
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        // Every statement is finalized by now; with one still open, sqlite3_close would refuse
        // with SQLITE_BUSY.
        sqlite3_close(db);
    }

    // Searches for all launchers, not just Lutris, so the counts checked below also show that no
    // other launcher claims a folder.
    std::vector<TGamePlace> Places()
    {
        TDiskFolderReader disk;
        return AllGamePlaces(places_, disk);
    }
};

// Each way a Lutris game names its prefix leads to it, with the game's slug as the place.
TEST_F(LutrisHome, FindsThePrefixOfEveryKindOfGameFile)
{
    const fs::path games = Home(".local/share/lutris/games");
    // $GAMEDIR, which only pga.db resolves
    const fs::path gameDir = Prefix(Disk("lutris/arcvale-saga"));
    File(games / "arcvale-saga-1700000000.yml",
         "game:\n  exe: $GAMEDIR/drive_c/ARCVALE/arcvale.exe\n  prefix: $GAMEDIR\n");
    // no prefix line: the prefix lies above the exe, as Lutris derives it
    const fs::path derived = Prefix(Disk("lutris/derived/pfx"));
    // The expected prefix is the folder that holds drive_c:
    // .../derived/pfx/drive_c/Games/ARC/arc.exe gives .../derived/pfx.
    File(games / "derived-1700000001.yml",
         "game:\n  exe: " + Disk("lutris/derived/pfx/drive_c/Games/ARC/arc.exe").string() + "\n");
    // folded by PyYAML
    const fs::path longPrefix =
        Prefix(Disk("lutris/Wine Prefixes For Strategy Games/ARCVALE SAGA Millena "
                    "Awakening Edition Of The Year"));
    // The break after ARCVALE must read as the single space in the folder's real name.
    File(games / "folded-1700000002.yml",
         "game:\n  prefix: " + Disk("lutris/Wine Prefixes For Strategy Games").string() +
             "/ARCVALE\n    SAGA Millena Awakening Edition Of The Year\n");
    // written escaped
    const fs::path japanese = Prefix(Disk("lutris/ゲーム"));
    File(games / "japanese-1700000003.yml",
         "game:\n  prefix: \"" + Disk("lutris").string() + "/\\u30B2\\u30FC\\u30E0\"\n");
    // a game installed outside its prefix: its own folder too
    const fs::path outside = Prefix(Disk("lutris/outside-prefix"));
    // The folder alone is made, without arc.exe in it. The games above whose exe lies inside their
    // prefix get no such second place.
    fs::create_directories(Disk("lutris/ARCVALE install"));
    File(games / "outside-1700000004.yml",
         "game:\n  exe: " + Disk("lutris/ARCVALE install/arc.exe").string() +
             "\n  prefix: " + outside.string() + "\n");
    // Lutris as a Flatpak, its files under ~/.var/app
    const fs::path flatpak = Prefix(Home("Games/flatpak-game"));
    // The "~" is the home folder itself, not the Flatpak's folder under ~/.var/app. This prefix
    // also lies in ~/Games, where the bare one is found, yet it must be listed once.
    File(Home(".var/app/net.lutris.Lutris/data/lutris/games/flatpak-game-1700000005.yml"),
         "game:\n  prefix: ~/Games/flatpak-game\n");
    // One row is enough, since the other files name their folders without $GAMEDIR.
    Database(Home(".local/share/lutris/pga.db"),
             {{"arcvale-saga", "arcvale-saga-1700000000", gameDir.string()}});
    // a game folder in ~/Games that no file names is still Lutris's
    const fs::path bare = Prefix(Home("Games/bare"));

    const std::vector<TGamePlace> places = Places();
    struct Expected {
        const char* place;
        fs::path folder;
        TGamePlace::TKind kind;
    };
    // Compared by index, so order counts: the games of the home folder's files by file name, then
    // the Flatpak's, then what only ~/Games shows. A game's prefix comes before its install
    // folder.
    const std::vector<Expected> expected{
        {"arcvale-saga", gameDir, TGamePlace::TKind::Prefix},
        {"derived", derived, TGamePlace::TKind::Prefix},
        {"folded", longPrefix, TGamePlace::TKind::Prefix},
        {"japanese", japanese, TGamePlace::TKind::Prefix},
        {"outside", outside, TGamePlace::TKind::Prefix},
        {"outside", Disk("lutris/ARCVALE install"), TGamePlace::TKind::GameFolder},
        {"flatpak-game", flatpak, TGamePlace::TKind::Prefix},
        {"bare", bare, TGamePlace::TKind::Prefix},
    };
    // Stops here on a wrong count, before the loop could index past the end of places.
    ASSERT_EQ(places.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].place);
        EXPECT_EQ(places[i].launcher, "Lutris");
        EXPECT_EQ(places[i].place, expected[i].place);
        EXPECT_EQ(places[i].folder, fs::canonical(expected[i].folder));
        EXPECT_EQ(places[i].kind, expected[i].kind);
    }
}

// A pga.db that is no database, or a FIFO in its place, leaves the game files' own prefixes.
TEST_F(LutrisHome, ABrokenOrSpecialDatabaseLeavesTheGameFiles)
{
    const fs::path prefix = Prefix(Disk("lutris/arc"));
    // The prefix is absolute, so it can be resolved without the database.
    File(Home(".local/share/lutris/games/arc-1700000000.yml"), "game:\n  prefix: " + prefix.string() + "\n");
    File(Home(".local/share/lutris/pga.db"), "not a database");
    std::vector<TGamePlace> places = Places();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].place, "arc");
    fs::remove(Home(".local/share/lutris/pga.db"));
    // mkfifo fails when the path exists, hence the removal just before.
    ASSERT_EQ(::mkfifo(Home(".local/share/lutris/pga.db").c_str(), 0600), 0);
    places = Places();  // would block for good if the FIFO were opened
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].folder, fs::canonical(prefix));
}

}  // namespace
}  // namespace arcsaga::test
