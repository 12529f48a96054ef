// The search for save folders in Wine and Proton prefixes, on a fake home folder: Steam's
// library lists, Lutris's game files, the prefixes of every kind, and the walk inside a prefix
// that lists the folders holding saves and nothing else.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/save_folders.h"
#include "platform/steam_libraries.h"
#include "platform/wine_prefixes.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// A folder standing for the user's home, and a place outside it for other disks.
class FakeHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = fs::path(dir_.path().toStdString());
        places_.home = root_ / "home";
        places_.dataHome = places_.home / ".local/share";
        places_.configHome = places_.home / ".config";
        fs::create_directories(places_.home);
    }

    fs::path Home(const fs::path& relative) const { return places_.home / relative; }
    fs::path Disk(const fs::path& relative) const { return root_ / "disk" / relative; }

    // A file with the given text, its folders made.
    static fs::path File(const fs::path& path, const std::string& text = "save")
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A prefix: a folder with drive_c.
    static fs::path Prefix(const fs::path& path)
    {
        fs::create_directories(path / "drive_c/users");
        return path;
    }
    static fs::path Link(const fs::path& target, const fs::path& at)
    {
        fs::create_directories(at.parent_path());
        fs::create_directory_symlink(target, at);
        return at;
    }

    QTemporaryDir dir_;
    fs::path root_;
    TSavePlaces places_;
};

// Steam writes two formats of libraryfolders.vdf; a library missed is a Proton prefix the open
// dialog never offers, a number taken for a path a folder that makes no sense.
TEST(SteamLibraryList, ReadsThePathsOfBothFormats)
{
    struct Case {
        const char* name;
        const char* text;
        Paths paths;
    };
    const Case cases[] = {
        {"current format",
         R"("libraryfolders"
{
	"contentstatsid"		"-4711"
	"0"
	{
		"path"		"/home/me/.local/share/Steam"
		"label"		""
		"apps"
		{
			"228980"		"1234"
		}
	}
	"1"
	{
		"path"		"/mnt/games/SteamLibrary"
		"totalsize"		"0"
	}
}
)",
         {"/home/me/.local/share/Steam", "/mnt/games/SteamLibrary"}},
        {"older format",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
         "\t\"1\"\t\t\"/media/disk/Steam Library\"\n}\n",
         {"/media/disk/Steam Library"}},
        {"escapes undone", R"("libraryfolders" { "0" { "path" "/mnt/a \"b\" \\c" } })", {R"(/mnt/a "b" \c)"}},
        {"relative path", R"("libraryfolders" { "0" { "path" "games" } })", {}},
        {"unfinished text", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryPathsInVdf(c.text), c.paths);
    }
}

// Lutris's game files name a game's prefix in their game section; another section's "prefix"
// (or a commented one) is not one.
TEST(LutrisGameFile, NamesThePrefixOfItsGameSection)
{
    struct Case {
        const char* name;
        const char* text;
        Paths prefixes;
    };
    const Case cases[] = {
        {"plain",
         "game:\n  exe: /x/game.exe\n  prefix: /home/me/Games/arcvale\nwine:\n  version: lutris\n",
         {"/home/me/Games/arcvale"}},
        {"quoted, with tabs and CRLF",
         "game:\r\n\tprefix: '/mnt/Wine Games/arc'\r\n",
         {"/mnt/Wine Games/arc"}},
        {"home folder", "game:\n  prefix: ~/Games/arc\n", {"/home/me/Games/arc"}},
        {"other section", "system:\n  prefix: /not/this\ngame:\n  exe: x\n", {}},
        {"commented", "game:\n  # prefix: /not/this\n", {}},
        {"relative", "game:\n  prefix: Games/arc\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixesInLutrisGame(c.text, "/home/me"), c.prefixes);
    }
}

TEST(SaveFileName, IsAvsaveStarDatInAnyCase)
{
    for (const char* name : {"avsave01.dat", "AVSAVE02.DAT", "AvSave.dat", "avsave_auto.dat"})
        EXPECT_TRUE(IsSaveFileName(name)) << name;
    for (const char* name :
         {"avsave01.dat.bak", "avsave01.txt", "save01.dat", "avsav.dat", "xavsave01.dat", ""})
        EXPECT_FALSE(IsSaveFileName(name)) << name;
}

// Every kind of prefix is found, each once however many roads lead to it, and a folder without
// drive_c is none.
TEST_F(FakeHome, FindsThePrefixesOfWineProtonLutrisAndBottles)
{
    places_.winePrefix = Prefix(Disk("wine-arc"));
    Prefix(Home(".wine"));
    // Steam in its XDG folder, reached also through ~/.steam/steam, with a second library on
    // another disk and a third that is not there.
    const fs::path steam = Home(".local/share/Steam");
    Link(steam, Home(".steam/steam"));
    File(steam / "steamapps/libraryfolders.vdf",
         "\"libraryfolders\"\n{\n\"0\"\n{\n\"path\" \"" + steam.string() + "\"\n}\n\"1\"\n{\n\"path\" \"" +
             Disk("SteamLibrary").string() + "\"\n}\n\"2\"\n{\n\"path\" \"" + Disk("gone").string() +
             "\"\n}\n}\n");
    Prefix(steam / "steamapps/compatdata/1000/pfx");
    fs::create_directories(steam / "steamapps/compatdata/1001");  // a game that never ran: no pfx
    Prefix(Disk("SteamLibrary/steamapps/compatdata/2000/pfx"));
    // Lutris: a game file naming its prefix, and the default ~/Games folder.
    File(Home(".config/lutris/games/arc-1.yml"), "game:\n  prefix: " + Disk("lutris-arc").string() + "\n");
    Prefix(Disk("lutris-arc"));
    Prefix(Home("Games/other-game"));
    fs::create_directories(Home("Games/not-a-prefix"));
    // Bottles, and Bottles' Flatpak.
    Prefix(Home(".local/share/bottles/bottles/Arc"));
    Prefix(Home(".var/app/com.usebottles.bottles/data/bottles/bottles/Games"));

    const Paths expected{
        fs::canonical(Disk("wine-arc")),
        fs::canonical(Home(".wine")),
        fs::canonical(steam / "steamapps/compatdata/1000/pfx"),
        fs::canonical(Disk("SteamLibrary/steamapps/compatdata/2000/pfx")),
        fs::canonical(Disk("lutris-arc")),
        fs::canonical(Home("Games/other-game")),
        fs::canonical(Home(".local/share/bottles/bottles/Arc")),
        fs::canonical(Home(".var/app/com.usebottles.bottles/data/bottles/bottles/Games")),
    };
    EXPECT_EQ(WinePrefixes(places_), expected);

    places_.winePrefix = Home(".wine");
    EXPECT_EQ(WinePrefixes(places_).size(), expected.size() - 1) << "WINEPREFIX naming ~/.wine counts once";
}

// The open dialog's side bar: a Wine prefix and two Steam libraries, with saves in the usual
// places and files that only look like saves, saves in places no game keeps them, too deep, or
// behind links that lead elsewhere. Only the folders that hold saves are listed.
TEST_F(FakeHome, ListsTheFoldersThatHoldSavesAndNothingElse)
{
    const fs::path wine = Prefix(Home(".wine")) / "drive_c";
    const fs::path installed =
        File(wine / "Program Files (x86)/Maker/ARCVALE SAGA/avsave01.dat").parent_path();
    File(wine / "Program Files (x86)/Maker/ARCVALE SAGA/Data/music.dat");
    const fs::path documents =
        File(wine / "users/me/Documents/My Games/Maker/ARCVALE/AVSAVE02.DAT").parent_path();
    File(wine / "windows/avsave01.dat");                       // not a place games keep saves
    File(wine / "users/me/Documents/1/2/3/4/5/avsave01.dat");  // five levels down: too deep
    File(wine / "users/me/Documents/notes/avsave01.dat.bak");
    File(wine / "users/me/Documents/notes/avsave01.txt");
    fs::create_directories(wine / "users/me/Documents/folder/avsave01.dat");  // a folder so named
    Link(wine / "users", wine / "users/me/Documents/loop");                   // a link back up
    Link(File(Home("elsewhere/avsave09.dat")).parent_path(), wine / "users/me/Documents/elsewhere");
    // Wine links a user's Documents to the home's; saves there count.
    const fs::path homeDocuments = File(Home("Documents/ARCVALE/avsave05.dat")).parent_path();
    Link(Home("Documents"), wine / "users/linked/Documents");

    const fs::path steam = Home(".local/share/Steam");
    File(steam / "steamapps/libraryfolders.vdf",
         "\"libraryfolders\"\n{\n\"1\"\n{\n\"path\" \"" + Disk("SteamLibrary").string() + "\"\n}\n}\n");
    const fs::path proton1 = Prefix(steam / "steamapps/compatdata/1000/pfx") / "drive_c";
    const fs::path saved = File(proton1 / "users/steamuser/Saved Games/ARCVALE/avsave01.dat").parent_path();
    const fs::path proton2 = Prefix(Disk("SteamLibrary/steamapps/compatdata/2000/pfx")) / "drive_c";
    const fs::path roaming =
        File(proton2 / "users/steamuser/AppData/Roaming/Maker/avsave03.dat").parent_path();
    File(proton2 / "users/steamuser/Documents/Other/save.dat");
    File(Disk("SteamLibrary/steamapps/common/ARCVALE/avsave01.dat"));  // not inside a prefix

    const TSaveFolders found = FindSaveFolders(places_);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.folders, (Paths{fs::canonical(installed), fs::canonical(homeDocuments),
                                    fs::canonical(documents), fs::canonical(saved), fs::canonical(roaming)}));
}

// A huge prefix must not stall the dialog: once the time is spent the search stops with what it
// has and says it did not finish.
TEST_F(FakeHome, StopsWhenItsTimeIsSpent)
{
    File(Prefix(Home(".wine")) / "drive_c/Program Files/ARCVALE/avsave01.dat");
    const TSaveFolders spent = FindSaveFolders(places_, std::chrono::steady_clock::duration::zero());
    EXPECT_FALSE(spent.complete);
    EXPECT_TRUE(spent.folders.empty());
    const TSaveFolders whole = FindSaveFolders(places_);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.folders.size(), 1u);
}

}  // namespace
}  // namespace arcsaga::test
