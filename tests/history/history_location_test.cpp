// Tests of where the history lives by default: XDG_DATA_HOME, else HOME's .local/share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "history/change_history.h"
#include "history/history_location.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

using test::ScopedEnv;
using test::TempFolder;

struct LocationCase {
    const char* name;
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char* expected;
};
void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultHistoryPathTest : public ::testing::TestWithParam<LocationCase> {};

// Catches XDG_DATA_HOME ignored, a relative or empty one used (the base directory rules say to
// ignore it), and a history put in the current folder when no home is known.
TEST_P(DefaultHistoryPathTest, FollowsTheBaseDirectoryRules)
{
    const LocationCase& c = GetParam();
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultHistoryPath(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, DefaultHistoryPathTest,
    ::testing::Values(
        LocationCase{"xdg", "/data/u", "/home/u", "/data/u/arcsaga-patch/history.sqlite3"},
        LocationCase{"unset", nullptr, "/home/u", "/home/u/.local/share/arcsaga-patch/history.sqlite3"},
        LocationCase{"empty", "", "/home/u", "/home/u/.local/share/arcsaga-patch/history.sqlite3"},
        LocationCase{"relative", "data", "/home/u", "/home/u/.local/share/arcsaga-patch/history.sqlite3"},
        LocationCase{"nothing", "data", "home", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Catches a store that needs its folder to exist, and one that writes somewhere other than the
// data folder it was pointed at (a test must never touch the user's own history).
TEST(DefaultHistoryStoreTest, IsCreatedWithItsFolderInXdgDataHome)
{
    TempFolder folder;
    ScopedEnv xdg("XDG_DATA_HOME", folder.path().c_str());
    TChangeHistory history(DefaultHistoryPath());
    EXPECT_TRUE(history.IsAvailable()) << history.UnavailableReason();
    EXPECT_FALSE(history.TakeNotice());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("arcsaga-patch/history.sqlite3")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"arcsaga-patch"});
}

// Catches an empty path handed to SQLite, which would quietly open a temporary database.
TEST(DefaultHistoryStoreTest, WithoutAnyDataFolderIsUnavailable)
{
    TChangeHistory history("");
    EXPECT_FALSE(history.IsAvailable());
    const auto notice = history.TakeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, THistoryNoticeKind::Unavailable);
    EXPECT_NE(notice->reason.find("XDG_DATA_HOME"), std::string::npos) << notice->reason;
    EXPECT_FALSE(history.Record(test::SampleEntry("/SAVE.DAT", 1)).ok());
}

}  // namespace
}  // namespace arcsaga::test
