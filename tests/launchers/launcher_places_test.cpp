// Where each launcher keeps its games, on a fake home with the launchers' files as they write
// them: Steam's folders and libraries in every layout, Bottles' moved and custom bottles (PyYAML's
// SafeDumper), Heroic's JSON (JSON.stringify with two spaces), plain Wine. A place missed is a
// save the player never sees; a place named wrong one the player cannot tell apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_home.h"
#include "launchers/all_places.h"
#include "launchers/bottles_places.h"
#include "launchers/heroic_places.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;

struct Expected {
    const char* launcher;
    std::string place;
    fs::path folder;
    TGamePlace::TKind kind = TGamePlace::TKind::Prefix;
};

class LauncherHome : public FakeHome {
protected:
    void ExpectPlaces(const std::vector<Expected>& expected)
    {
        TDiskFolderReader disk;
        const std::vector<TGamePlace> places = AllGamePlaces(places_, disk);
        ASSERT_EQ(places.size(), expected.size()) << Describe(places);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].place);
            EXPECT_EQ(places[i].launcher, expected[i].launcher);
            EXPECT_EQ(places[i].place, expected[i].place);
            EXPECT_EQ(places[i].folder, fs::canonical(expected[i].folder));
            EXPECT_EQ(places[i].kind, expected[i].kind);
        }
    }
    static std::string Describe(const std::vector<TGamePlace>& places)
    {
        std::string text;
        for (const TGamePlace& place : places)
            text += PlaceText(place.launcher, place.place) + " " + place.folder.string() + "\n";
        return text;
    }
    static std::string LibraryList(const std::vector<fs::path>& libraries)
    {
        std::string text = "\"libraryfolders\"\n{\n";
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i].string() +
                    "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n";
        }
        return text + "}\n";
    }
};

// Steam reached through ~/.steam/steam, its libraries in both list files, an older one spelled
// SteamApps, Flatpak's and both Snap layouts: each Proton prefix and each game's own folder once.
TEST_F(LauncherHome, SteamFindsPrefixesAndGameFoldersInEveryLibraryAndLayout)
{
    const fs::path steam = Home(".local/share/Steam");
    Link(steam, Home(".steam/steam"));
    Link(steam, Home(".steam/root"));
    File(steam / "steamapps/libraryfolders.vdf", LibraryList({steam, Disk("SteamLibrary"), Disk("gone")}));
    File(steam / "config/libraryfolders.vdf", LibraryList({steam, Disk("SteamLibrary")}));
    Prefix(steam / "steamapps/compatdata/2280/pfx");
    fs::create_directories(steam / "steamapps/compatdata/1001");  // a game that never ran: no pfx
    fs::create_directories(steam / "steamapps/common/ARCVALE SAGA");
    Prefix(Disk("SteamLibrary/steamapps/compatdata/3000/pfx"));
    // An older library, spelled as Steam spelled it then.
    File(Disk("Old/SteamApps/common/ARCVALE/avsave01.dat"));
    Prefix(Disk("Old/SteamApps/compatdata/4000/pfx"));
    const fs::path flatpak = Home(".var/app/com.valvesoftware.Steam/.local/share/Steam");
    File(flatpak / "steamapps/libraryfolders.vdf",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n\t\"ContentStatsID\"\t\t\"-"
         "1\"\n\t\"1\"\t\t\"" +
             Disk("Old").string() + "\"\n}\n");
    Prefix(flatpak / "steamapps/compatdata/5000/pfx");
    Prefix(Home("snap/steam/common/.local/share/Steam/steamapps/compatdata/6000/pfx"));
    Prefix(Home(".snap/data/steam/common/.local/share/Steam/steamapps/compatdata/7000/pfx"));

    ExpectPlaces({
        {"Steam", "Proton 2280", steam / "steamapps/compatdata/2280/pfx"},
        {"Steam", "ARCVALE SAGA", steam / "steamapps/common/ARCVALE SAGA", TGamePlace::TKind::GameFolder},
        {"Steam", "Proton 3000", Disk("SteamLibrary/steamapps/compatdata/3000/pfx")},
        {"Steam", "Proton 5000", flatpak / "steamapps/compatdata/5000/pfx"},
        {"Steam", "Proton 4000", Disk("Old/SteamApps/compatdata/4000/pfx")},
        {"Steam", "ARCVALE", Disk("Old/SteamApps/common/ARCVALE"), TGamePlace::TKind::GameFolder},
        {"Steam", "Proton 6000", Home("snap/steam/common/.local/share/Steam/steamapps/compatdata/6000/pfx")},
        {"Steam", "Proton 7000",
         Home(".snap/data/steam/common/.local/share/Steam/steamapps/compatdata/7000/pfx")},
    });
}

// Bottles: its default folder, a folder moved by data.yml, a bottle kept elsewhere through its
// placeholder.yml (and one whose target is gone), the Flatpak's; a bottle is named by its
// bottle.yml, escaped as Bottles writes it.
TEST_F(LauncherHome, BottlesFindsDefaultMovedAndCustomBottles)
{
    const fs::path base = Home(".local/share/bottles");
    File(base / "data.yml", "custom_bottles_path: " + Disk("big disk/bottles").string() +
                                "\nfunding_dialog_dismissed: false\npersonal_repositories: {}\n");
    Prefix(Disk("big disk/bottles/Moved"));
    Prefix(base / "bottles/Gaming");
    File(base / "bottles/Gaming/bottle.yml",
         "Arch: win64\nCreation_Date: '2024-05-01 10:00:00.000000'\nCustom_Path: false\nEnvironment: Gaming\n"
         "Name: Gaming\nPath: Gaming\nRunner: soda-7.0-9\nUpdate_Date: '2024-05-01 10:00:00.000000'\n"
         "Versioning: false\nWindows: win10\n");
    File(base / "bottles/Custom/placeholder.yml", "Path: " + Disk("big disk/Custom Gaming").string() + "\n");
    Prefix(Disk("big disk/Custom Gaming"));
    File(Disk("big disk/Custom Gaming/bottle.yml"),
         "Custom_Path: true\nName: \"\\u30A2\\u30FC\\u30AF\"\nPath: " +
             Disk("big disk/Custom Gaming").string() + "\n");
    File(base / "bottles/Unplugged/placeholder.yml", "Path: " + Disk("unplugged/bottle").string() + "\n");
    Prefix(Home(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat"));

    ExpectPlaces({
        {"Bottles", "Moved", Disk("big disk/bottles/Moved")},
        {"Bottles", "アーク", Disk("big disk/Custom Gaming")},
        {"Bottles", "Gaming", base / "bottles/Gaming"},
        {"Bottles", "Flat", Home(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat")},
    });
}

// Heroic: each game's winePrefix ("~" as Heroic reads it), the default prefix of config.json, the
// prefixes folder with one prefix per game (also inside the default one, as older versions made
// them), the Flatpak's config.
TEST_F(LauncherHome, HeroicFindsEachGamesPrefix)
{
    const fs::path config = Home(".config/heroic");
    File(config / "GamesConfig/Arcvale.json",
         "{\n  \"Arcvale\": {\n    \"autoInstallDxvk\": true,\n    \"winePrefix\": "
         "\"~/Games/Heroic/Prefixes/ARCVALE "
         "SAGA\",\n    \"wineVersion\": {\n      \"bin\": \"/usr/bin/wine\",\n      \"name\": \"Wine Default "
         "- 8.0\",\n"
         "      \"type\": \"wine\"\n    }\n  },\n  \"version\": \"v0\",\n  \"explicit\": true\n}");
    Prefix(Home("Games/Heroic/Prefixes/ARCVALE SAGA"));
    File(config / "config.json", "{\n  \"defaultSettings\": {\n    \"defaultInstallPath\": \"" +
                                     Home("Games/Heroic").string() + "\",\n    \"defaultWinePrefixDir\": \"" +
                                     Disk("heroic prefixes").string() + "\",\n    \"winePrefix\": \"" +
                                     Disk("heroic prefixes/shared").string() +
                                     "\"\n  },\n  \"version\": \"v0\"\n}");
    Prefix(Disk("heroic prefixes/shared"));
    Prefix(Disk("heroic prefixes/アーク"));
    Prefix(Home("Games/Heroic/Prefixes/default/Old Game"));
    File(Home(".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/flat.json"),
         "{\n  \"flat\": {\n    \"winePrefix\": \"" + Disk("flat/pfx").string() +
             "\"\n  },\n  \"version\": \"v0.1\",\n"
             "  \"explicit\": false\n}");
    Prefix(Disk("flat/pfx"));
    File(config / "GamesConfig/broken.json", "{\n  \"broken\": {\n    \"winePrefix\": ");

    ExpectPlaces({
        {"Heroic", "ARCVALE SAGA", Home("Games/Heroic/Prefixes/ARCVALE SAGA")},
        {"Heroic", "shared", Disk("heroic prefixes/shared")},
        {"Heroic", "pfx", Disk("flat/pfx")},
        {"Heroic", "アーク", Disk("heroic prefixes/アーク")},
        {"Heroic", "Old Game", Home("Games/Heroic/Prefixes/default/Old Game")},
    });
}

// A prefix reached by several roads counts once, under the launcher that made it; WINEPREFIX and
// ~/.wine are Wine's, shown with the home folder as "~".
TEST_F(LauncherHome, APrefixReachedTwiceKeepsTheLauncherThatMadeIt)
{
    places_.winePrefix = Prefix(Home("wine-arc"));
    Prefix(Home(".wine"));
    const fs::path lutris = Prefix(Home("Games/arcvale"));
    File(Home(".config/lutris/games/arcvale-1700000000.yml"), "game:\n  prefix: " + lutris.string() + "\n");
    fs::create_directories(Home("Games/not-a-prefix"));
    Link(Home("wine-arc"), Home("Games/linked-wine"));
    ExpectPlaces({
        {"Lutris", "arcvale", lutris},
        {"Lutris", "linked-wine", Home("wine-arc")},
        {"Wine", "~/.wine", Home(".wine")},
    });
    places_.winePrefix = Prefix(Disk("elsewhere"));
    ExpectPlaces({
        {"Lutris", "arcvale", lutris},
        {"Lutris", "linked-wine", Home("wine-arc")},
        {"Wine", Disk("elsewhere").string(), Disk("elsewhere")},
        {"Wine", "~/.wine", Home(".wine")},
    });
}

TEST(PlaceText, NamesTheLauncherAndThePlace)
{
    EXPECT_EQ(PlaceText("Steam", "Proton 2280"), "Steam（Proton 2280）");
    EXPECT_EQ(PlaceText("Lutris", "arcvale-saga"), "Lutris：arcvale-saga");
    EXPECT_EQ(PlaceText("Bottles", "Gaming"), "Bottles：Gaming");
    EXPECT_EQ(PlaceText("Wine", "~/.wine"), "Wine：~/.wine");
    EXPECT_EQ(HomeShortened("/home/me/.wine", "/home/me"), "~/.wine");
    EXPECT_EQ(HomeShortened("/home/me", "/home/me"), "~");
    EXPECT_EQ(HomeShortened("/home/meg/.wine", "/home/me"), "/home/meg/.wine");
}

}  // namespace
}  // namespace arcsaga::test
