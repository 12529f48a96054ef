// Steam's library lists as Steam writes them (tab-separated, LF, in its three shapes since 2012),
// read with the KeyValues tokenizer: a library missed is a Proton prefix and a game folder never
// searched, a number taken for a path a folder that makes no sense.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launchers/key_values.h"
#include "launchers/steam_places.h"

namespace arcsaga::test {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(SteamLibraryList, ReadsThePathsOfEveryShapeAndSpelling)
{
    struct Case {
        const char* name;
        std::string text;
        Paths paths;
    };
    const Case cases[] = {
        {"current list (2022 on)",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/me/.local/share/Steam\"\n"
         "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"7024712468386036633\"\n\t\t\"totalsize\"\t\t\"0\"\n"
         "\t\t\"update_clean_bytes_tally\"\t\t\"4593393734\"\n\t\t\"time_last_update_"
         "verified\"\t\t\"1700000000\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"245843798\"\n\t\t\t\"2280\"\t\t\"1034567\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n\t\t\"label\"\t\t\"\"\n"
         "\t\t\"contentid\"\t\t\"-3342114981530316288\"\n\t\t\"totalsize\"\t\t\"500105216000\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n}\n",
         {"/home/me/.local/share/Steam", "/mnt/games/SteamLibrary"}},
        {"2021 list with contentstatsid",
         "\"libraryfolders\"\n{\n\t\"contentstatsid\"\t\t\"-6520524338318440356\"\n\t\"1\"\n\t{\n"
         "\t\t\"path\"\t\t\"/media/disk/Steam Library\"\n\t\t\"label\"\t\t\"\"\n\t\t\"mounted\"\t\t\"1\"\n"
         "\t\t\"contentid\"\t\t\"8461537417582463364\"\n\t}\n}\n",
         {"/media/disk/Steam Library"}},
        {"older list, spelled LibraryFolders",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
         "\t\"ContentStatsID\"\t\t\"-1234567890\"\n\t\"1\"\t\t\"/media/disk/Steam Library\"\n"
         "\t\"2\"\t\t\"/mnt/ssd/SteamLibrary\"\n}\n",
         {"/media/disk/Steam Library", "/mnt/ssd/SteamLibrary"}},
        {"a block on one line",
         R"("libraryfolders" { "0" { "path" "/a" } "1" { "path" "/b" "label" "" } })",
         {"/a", "/b"}},
        {"escapes undone", R"("libraryfolders" { "0" { "path" "/mnt/a \"b\" \\c" } })", {R"(/mnt/a "b" \c)"}},
        {"comments, a conditional and bare words",
         "// written by hand\n\"libraryfolders\"\n{\n\t\"0\" // the first\n\t{\n\t\tpath /mnt/bare [$LINUX]\n"
         "\t}\n}\n",
         {"/mnt/bare"}},
        {"byte-order mark and CRLF",
         "\xEF\xBB\xBF\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"path\"\t\t\"/mnt/"
         "crlf\"\r\n\t}\r\n}\r\n",
         {"/mnt/crlf"}},
        {"relative path", R"("libraryfolders" { "0" { "path" "games" } })", {}},
        {"key case ignored", R"("LIBRARYFOLDERS" { "0" { "PATH" "/mnt/upper" } })", {"/mnt/upper"}},
        {"another file's keys", R"("AppState" { "appid" "2280" "installdir" "/not/a/library" })", {}},
        {"cut off inside the second block",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/mnt/"
         "whole\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"",
         {"/mnt/whole"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryPathsInList(c.text), c.paths);
    }
}

// The tree itself: a value and a block under the same name at different depths, the order kept,
// a key without value at a block's end dropped, a stray closing brace not ending the text.
TEST(KeyValues, KeepsTheTreeAndItsOrder)
{
    const std::vector<TKeyValue> top = ParseKeyValues(
        "\"AppState\"\n{\n\t\"appid\"\t\t\"2280\"\n\t\"installdir\"\t\t\"ARCVALE SAGA\"\n"
        "\t\"UserConfig\"\n\t{\n\t\t\"language\"\t\t\"japanese\"\n\t\t\"dangling\"\n\t}\n}\n}\n\"next\" "
        "\"one\"\n");
    ASSERT_EQ(top.size(), 2u);
    const TKeyValue& app = top[0];
    EXPECT_TRUE(app.isBlock);
    ASSERT_NE(app.Find("INSTALLDIR"), nullptr);
    EXPECT_EQ(app.Find("installdir")->value, "ARCVALE SAGA");
    ASSERT_NE(app.Find("userconfig"), nullptr);
    const TKeyValue& user = *app.Find("userconfig");
    ASSERT_EQ(user.entries.size(), 1u) << "the key without value is dropped";
    EXPECT_EQ(user.entries[0].key, "language");
    EXPECT_EQ(user.entries[0].value, "japanese");
    EXPECT_EQ(app.entries[0].key, "appid");
    EXPECT_EQ(top[1].key, "next");
    EXPECT_EQ(top[1].value, "one");
}

}  // namespace
}  // namespace arcsaga::test
