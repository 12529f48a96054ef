// `arcsaga-patch --saves` in fake homes built from the launchers' own files: every save placed
// there is listed once, newest first, with its launcher and place, and nothing else; none found is
// exit code 1. No display is needed.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>

#include <sqlite3.h>

#include "launchers/fake_home.h"
#include "tool_run.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;

class SavesListing : public FakeHome {
protected:
    ToolRun Saves()
    {
        QProcessEnvironment env = WithoutDisplay();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(Home().string()));
        for (const char* unset : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "WINEPREFIX"})
            env.remove(QString::fromLatin1(unset));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return RunTool(QStringLiteral(ARCSAGA_EXE), {QStringLiteral("--saves")}, env);
    }
    // A save written at 2026-12-21 hh:00 UTC.
    static fs::path SaveAt(const fs::path& path, int hour)
    {
        File(path);
        const std::chrono::system_clock::time_point when =
            std::chrono::sys_days(std::chrono::year(2026) / 12 / 21) + std::chrono::hours(hour);
        fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
        return path;
    }
    static std::string Line(int hour, const char* launcher, const char* place, const fs::path& file)
    {
        char time[32];
        std::snprintf(time, sizeof time, "2026-12-21T%02d:00:00+00:00", hour);
        return std::string(time) + "\t" + launcher + "\t" + place + "\t" + file.string() + "\n";
    }
};

TEST_F(SavesListing, ListsEverySavePlacedAndNothingElse)
{
    // Steam with a library list of today and, in its Flatpak, one of old Steam naming a library
    // spelled SteamApps; the game's own folder; Snap's hidden-folder layout.
    const fs::path steam = Home(".local/share/Steam");
    File(
        steam / "steamapps/libraryfolders.vdf",
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
            "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"2280\"\t\t\"1034567\"\n\t\t}\n\t}\n}\n");
    const fs::path proton = SaveAt(ProtonPrefix(steam / "steamapps/compatdata/2280/pfx") /
                                       "drive_c/users/steamuser/Documents/My Games/ARCVALE/avsave01.dat",
                                   1);
    const fs::path common = SaveAt(steam / "steamapps/common/ARCVALE SAGA/avsave02.dat", 2);
    File(Home(".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf"),
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n\t\"ContentStatsID\"\t\t\"-"
         "1\"\n\t\"1\"\t\t\"" +
             Disk("Old Library").string() + "\"\n}\n");
    const fs::path old = SaveAt(Disk("Old Library/SteamApps/common/ARCVALE/avsave03.dat"), 3);
    const fs::path snap = SaveAt(ProtonPrefix(Home(".snap/data/steam/common/.local/share/Steam/steamapps/"
                                                   "compatdata/2281/pfx")) /
                                     "drive_c/users/steamuser/Saved Games/ARCVALE/avsave04.dat",
                                 4);
    // Lutris as a Flatpak: its game file as PyYAML writes it, the prefix by $GAMEDIR from pga.db.
    const fs::path lutrisGame = Prefix(Disk("Lutris Games/arcvale-saga"));
    const fs::path lutrisData = Home(".var/app/net.lutris.Lutris/data/lutris");
    File(lutrisData / "games/arcvale-saga-1700000000.yml",
         "game:\n  exe: $GAMEDIR/drive_c/ARCVALE/arcvale.exe\n  prefix: $GAMEDIR\nwine:\n  version: "
         "lutris-7.2-2-x86_64\n");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((lutrisData / "pga.db").c_str(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, runner TEXT, directory TEXT, "
            "installed INTEGER, configpath TEXT); INSERT INTO games (name, slug, runner, directory, "
            "installed, "
            "configpath) VALUES ('ARCVALE SAGA', 'arcvale-saga', 'wine', '" +
            lutrisGame.string() + "', 1, 'arcvale-saga-1700000000');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const fs::path lutris = SaveAt(lutrisGame / "drive_c/ARCVALE/avsave05.dat", 5);
    // Bottles, as PyYAML's SafeDumper writes its files.
    const fs::path bottle = Prefix(Home(".local/share/bottles/bottles/Gaming"));
    File(bottle / "bottle.yml",
         "Arch: win64\nCustom_Path: false\nEnvironment: Gaming\nName: Gaming\nPath: Gaming\n");
    const fs::path bottles = SaveAt(bottle / "drive_c/Program Files/ARCVALE/avsave06.dat", 6);
    // Heroic's game config as JSON.stringify writes it.
    File(Home(".config/heroic/GamesConfig/Arcvale.json"),
         "{\n  \"Arcvale\": {\n    \"winePrefix\": \"" + Disk("Heroic/ARCVALE").string() +
             "\"\n  },\n  \"version\": \"v0\",\n  \"explicit\": true\n}");
    const fs::path heroic =
        SaveAt(Prefix(Disk("Heroic/ARCVALE")) / "drive_c/GOG Games/ARCVALE/avsave07.dat", 7);
    // Plain Wine: a wineboot prefix, its Documents linked to the home folder.
    const fs::path wine = SaveAt(Prefix(Home(".wine")) / "drive_c/ProgramData/ARCVALE/avsave08.dat", 8);
    // Not saves, or not where a game keeps them.
    File(Home(".wine/drive_c/windows/avsave01.dat"));
    File(Home(".wine/drive_c/ProgramData/ARCVALE/avsave01.dat.bak"));

    const ToolRun run = Saves();
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out.toStdString(),
              Line(8, "Wine", "~/.wine", wine) + Line(7, "Heroic", "ARCVALE", heroic) +
                  Line(6, "Bottles", "Gaming", bottles) + Line(5, "Lutris", "arcvale-saga", lutris) +
                  Line(4, "Steam", "Proton 2281", snap) + Line(3, "Steam", "ARCVALE", old) +
                  Line(2, "Steam", "ARCVALE SAGA", common) + Line(1, "Steam", "Proton 2280", proton));
    EXPECT_EQ(run.err, QString());
}

// Launchers' files that cannot be used are named on the error output, one a line, and the saves
// found elsewhere stay the only lines of the listing: Heroic's game config as JSON.stringify
// writes it, cut off, and Bottles' data.yml cut off inside a mapping.
TEST_F(SavesListing, NamesTheLaunchersFilesItCouldNotReadOnTheErrorOutput)
{
    const fs::path wine = SaveAt(Prefix(Home(".wine")) / "drive_c/ProgramData/ARCVALE/avsave01.dat", 8);
    const fs::path heroic = File(Home(".config/heroic/GamesConfig/Arcvale.json"),
                                 "{\n  \"Arcvale\": {\n    \"winePrefix\": \"" + Disk("Heroic/ARC").string());
    const fs::path bottles =
        File(Home(".local/share/bottles/data.yml"),
             "custom_bottles_path: /mnt/big disk/bottles\nfunding_dialog_dismissed: false\n"
             "personal_repositories: {");
    const ToolRun run = Saves();
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out.toStdString(), Line(8, "Wine", "~/.wine", wine));
    EXPECT_EQ(run.err.toStdString(), "arcsaga-patch: Bottles のファイル " + bottles.string() +
                                         " は壊れているため、そこに書かれた場所を探せませんでした。\n"
                                         "arcsaga-patch: Heroic のファイル " +
                                         heroic.string() +
                                         " は壊れているため、そこに書かれた場所を探せませんでした。\n");
}

TEST_F(SavesListing, NoSaveFoundIsExitCodeOne)
{
    Prefix(Home(".wine"));
    const ToolRun run = Saves();
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_EQ(run.out, QString());
}

}  // namespace
}  // namespace arcsaga::test
