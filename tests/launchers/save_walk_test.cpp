// The walk through the places, on prefixes laid out as wineboot makes them: the folders where the
// game and Windows keep saves are searched, and nothing else: not Windows itself, not too deep,
// not behind links that lead elsewhere, not a FIFO that would block the search for good.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stop_token>
#include <vector>

#include "fake_home.h"
#include "launchers/all_places.h"
#include "launchers/save_walk.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

class SaveWalk : public FakeHome {
protected:
    std::vector<TFoundSave> Found()
    {
        TDiskFolderReader disk;
        std::vector<TFoundSave> found;
        FindSaves(AllGamePlaces(places_, disk), disk, std::stop_token(),
                  [&found](TFoundSave save) { found.push_back(std::move(save)); });
        return found;
    }
    Paths FoundFiles()
    {
        Paths files;
        for (const TFoundSave& save : Found()) files.push_back(save.file);
        return files;
    }
};

TEST(SaveFileName, IsAvsaveStarDatInAnyCase)
{
    for (const char* name : {"avsave01.dat", "AVSAVE02.DAT", "AvSave.dat", "avsave_auto.dat"})
        EXPECT_TRUE(IsSaveFileName(name)) << name;
    for (const char* name :
         {"avsave01.dat.bak", "avsave01.txt", "save01.dat", "avsav.dat", "xavsave01.dat", ""})
        EXPECT_FALSE(IsSaveFileName(name)) << name;
}

// A Wine prefix and two Steam libraries, with saves in the usual places and files that only look
// like saves, saves where no game keeps them, too deep, or behind links that lead elsewhere.
TEST_F(SaveWalk, FindsTheSavesInTheUsualPlacesAndNothingElse)
{
    const fs::path wine = Prefix(Home(".wine")) / "drive_c";
    const fs::path installed = Save(wine / "Program Files (x86)/Maker/ARCVALE SAGA/avsave01.dat");
    File(wine / "Program Files (x86)/Maker/ARCVALE SAGA/Data/music.dat");
    const fs::path root = Save(wine / "ARCVALE/avsave02.dat");                     // C:\<game>
    const fs::path gog = Save(wine / "GOG Games/ARCVALE SAGA/SAVE/avsave03.dat");  // C:\GOG Games
    const fs::path data = Save(wine / "ProgramData/Maker/ARCVALE/avsave04.dat");   // C:\ProgramData
    const fs::path roaming = Save(wine / "users/player/AppData/Roaming/Maker/ARCVALE/AVSAVE05.DAT");
    const fs::path saved = Save(wine / "users/player/Saved Games/ARCVALE/avsave06.dat");
    File(wine / "windows/avsave01.dat");                         // not a place games keep saves
    File(wine / "users/player/AppData/1/2/3/4/5/avsave01.dat");  // five levels down: too deep
    File(wine / "users/player/Saved Games/notes/avsave01.dat.bak");
    fs::create_directories(wine / "users/player/Saved Games/folder/avsave01.dat");  // a folder so named
    Link(wine / "users", wine / "users/player/Saved Games/loop");                   // a link back up
    Link(File(Disk("elsewhere/avsave09.dat")).parent_path(), wine / "users/player/Saved Games/elsewhere");
    ASSERT_EQ(::mkfifo((wine / "users/player/Saved Games/avsave07.dat").c_str(), 0600),
              0);  // no regular file
    // Wine links the user's Documents to the home folder: saves there count, hidden folders not.
    const fs::path homeDocuments = Save(Home("Documents/ARCVALE/avsave08.dat"));
    File(Home(".cache/ARCVALE/avsave01.dat"));

    const fs::path steam = Home(".local/share/Steam");
    File(steam / "steamapps/libraryfolders.vdf", "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                                                     Disk("SteamLibrary").string() + "\"\n\t}\n}\n");
    const fs::path proton1 = ProtonPrefix(steam / "steamapps/compatdata/2280/pfx") / "drive_c";
    const fs::path steamuser = Save(proton1 / "users/steamuser/Saved Games/ARCVALE/avsave01.dat");
    const fs::path proton2 = ProtonPrefix(Disk("SteamLibrary/steamapps/compatdata/3000/pfx")) / "drive_c";
    const fs::path documents =
        Save(proton2 / "users/steamuser/Documents/My Games/Maker/ARCVALE/avsave03.dat");
    File(proton2 / "users/steamuser/Documents/Other/save.dat");
    // The game's own folder, outside every prefix.
    const fs::path common = Save(Disk("SteamLibrary/steamapps/common/ARCVALE SAGA/save/avsave01.dat"));

    EXPECT_EQ(FoundFiles(), (Paths{steamuser, documents, common, root, gog, installed, data, homeDocuments,
                                   saved, roaming}));
}

// Each save names the place it was found in; a save reached by two roads counts once, under the
// first place; the time is the file's own.
TEST_F(SaveWalk, NamesEachSavesPlaceAndTime)
{
    const fs::path steam = Home(".local/share/Steam");
    fs::create_directories(steam / "steamapps");
    const fs::path pfx = ProtonPrefix(steam / "steamapps/compatdata/2280/pfx");
    const fs::path proton = Save(pfx / "drive_c/users/steamuser/Documents/ARCVALE/avsave01.dat", 30);
    const fs::path linked = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave02.dat", 5);
    const fs::path wine = Save(Home(".wine/drive_c/users/player/AppData/Local/ARCVALE/avsave03.dat"), 1);
    // The Proton user's Saved Games leads into ~/.wine: the save there is found once, first there.
    fs::remove(pfx / "drive_c/users/steamuser/Saved Games");
    Link(linked.parent_path(), pfx / "drive_c/users/steamuser/Saved Games");

    const std::vector<TFoundSave> found = Found();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].file, proton);
    EXPECT_EQ(found[0].launcher, "Steam");
    EXPECT_EQ(found[0].place, "Proton 2280");
    EXPECT_EQ(found[1].file, linked);
    EXPECT_EQ(found[1].launcher, "Steam");
    EXPECT_EQ(found[1].place, "Proton 2280");
    EXPECT_EQ(found[2].file, wine);
    EXPECT_EQ(found[2].launcher, "Wine");
    EXPECT_EQ(found[2].place, "~/.wine");
    const auto written = fs::last_write_time(linked);
    EXPECT_EQ(found[1].saved.time_since_epoch(), std::chrono::file_clock::to_sys(written).time_since_epoch());
}

// A FIFO in place of Steam's library list, of a Lutris game file or of Heroic's config: the
// search reads none of them and goes on to the other places.
TEST_F(SaveWalk, AFifoInALaunchersPlaceBlocksNothing)
{
    fs::create_directories(Home(".local/share/Steam/steamapps"));
    ASSERT_EQ(::mkfifo(Home(".local/share/Steam/steamapps/libraryfolders.vdf").c_str(), 0600), 0);
    fs::create_directories(Home(".local/share/lutris/games"));
    ASSERT_EQ(::mkfifo(Home(".local/share/lutris/games/arc-1700000000.yml").c_str(), 0600), 0);
    fs::create_directories(Home(".config/heroic/GamesConfig"));
    ASSERT_EQ(::mkfifo(Home(".config/heroic/GamesConfig/arc.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Home(".config/heroic/config.json").c_str(), 0600), 0);
    fs::create_directories(Home(".local/share/bottles"));
    ASSERT_EQ(::mkfifo(Home(".local/share/bottles/data.yml").c_str(), 0600), 0);
    const fs::path save = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave01.dat");
    EXPECT_EQ(FoundFiles(), Paths{save});
}

}  // namespace
}  // namespace arcsaga::test
