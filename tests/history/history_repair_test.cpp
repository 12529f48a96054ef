// Tests of a history that is not usable: bad files kept aside and replaced, unwritable places.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/change_history.h"
#include "history/move_aside.h"
#include "history/sqlite_db.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Failures;
using test::ReadBytes;
using test::RunAsPlainUser;
using test::SampleEntry;
using test::ScopedEnv;
using test::TempFolder;
using test::WriteBytes;

void RecordEntries(const std::string& path, int count)
{
    TChangeHistory history(path);
    for (int n = 0; n < count; ++n) {
        TChangeEntry entry = SampleEntry("/saves/SAVE.DAT", n);
        entry.before.assign(600, static_cast<std::uint8_t>(n));
        entry.after.assign(600, static_cast<std::uint8_t>(n + 1));
        ASSERT_TRUE(history.Record(entry).ok());
    }
}

void Garbage(const std::string& path)
{
    WriteBytes(path, test::Filler(4096));
}

void TruncatedHistory(const std::string& path)
{
    RecordEntries(path, 100);
    const Bytes whole = ReadBytes(path);
    ASSERT_GT(whole.size(), 16u * 4096) << "the history must span many pages";
    WriteBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
}

void OtherProgramsDatabase(const std::string& path)
{
    TSqliteDb db(path);
    db.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
}

void TablesThatDoNotFit(const std::string& path)
{
    TSqliteDb db(path);
    db.Exec("CREATE TABLE changes (id INTEGER PRIMARY KEY, note TEXT); PRAGMA user_version = 1");
}

struct BadFileCase {
    const char* name;
    void (*make)(const std::string& path);
};
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadHistoryFileTest : public ::testing::TestWithParam<BadFileCase> {};

// Catches a bad history that stops the program or the change, one that is deleted or overwritten
// instead of kept, a new history that is not usable, and a notice that is lost or given twice.
TEST_P(BadHistoryFileTest, IsKeptAsideAndANewHistoryStarted)
{
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    GetParam().make(path);
    const Bytes original = ReadBytes(path);

    TChangeHistory history(path);
    ASSERT_TRUE(history.IsAvailable()) << history.UnavailableReason();
    const auto notice = history.TakeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, THistoryNoticeKind::MovedAside);
    EXPECT_EQ(notice->path, path);
    EXPECT_FALSE(notice->reason.empty());
    EXPECT_EQ(notice->movedTo.rfind(path + ".corrupt-", 0), 0u) << notice->movedTo;
    EXPECT_FALSE(history.TakeNotice()) << "the notice is given once";

    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"history.sqlite3", fs::path(notice->movedTo).filename()}));
    EXPECT_EQ(ReadBytes(notice->movedTo), original) << "the bad file is kept as it was";

    EXPECT_TRUE(history.ListAll().value().empty());
    ASSERT_TRUE(history.Record(SampleEntry("/saves/SAVE.DAT", 1)).ok());
    TChangeHistory reopened(path);
    EXPECT_FALSE(reopened.TakeNotice()) << "the new history is a good one";
    EXPECT_EQ(reopened.ListAll().value().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadHistoryFileTest,
                         ::testing::Values(BadFileCase{"Garbage", Garbage},
                                           BadFileCase{"TruncatedHistory", TruncatedHistory},
                                           BadFileCase{"OtherProgramsDatabase", OtherProgramsDatabase},
                                           BadFileCase{"TablesThatDoNotFit", TablesThatDoNotFit}),
                         [](const auto& info) { return std::string(info.param.name); });

// Catches a bad file moved over an earlier one of the same second, and a stale journal left
// behind, which SQLite would play back into the new history.
TEST(MoveHistoryAsideTest, TakesTheFirstFreeNameAndTheJournalAlong)
{
    ScopedEnv tz("TZ", "UTC0");
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    const std::string stamp = path + ".corrupt-20261220-051500";
    WriteBytes(path, Bytes{1});
    WriteBytes(path + "-journal", Bytes{2});
    WriteBytes(stamp, Bytes{3});
    WriteBytes(stamp + "-2-journal", Bytes{4});

    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797743700));
    EXPECT_EQ(MoveHistoryAside(path, when), stamp + "-3");
    EXPECT_EQ(ReadBytes(stamp + "-3"), Bytes{1});
    EXPECT_EQ(ReadBytes(stamp + "-3-journal"), Bytes{2});
    EXPECT_EQ(ReadBytes(stamp), Bytes{3});
    EXPECT_EQ(ReadBytes(stamp + "-2-journal"), Bytes{4});
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

// How a place for the history is spoilt, as a user could meet it: arrange makes what the place
// holds, spoil then takes the plain user's rights away. The history file is at
// <folder>/data/arcsaga-patch/history.sqlite3.
struct PlaceCase {
    const char* name;
    void (*arrange)(const TempFolder& folder, const std::string& path);
    void (*spoil)(const TempFolder& folder, const std::string& path);
    bool available;  // its entries can be read
    bool writable;   // and new ones recorded
    THistoryNoticeKind notice;
};
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

void Nothing(const TempFolder&, const std::string&) {}
void AHistory(const TempFolder&, const std::string& path)
{
    RecordEntries(path, 1);
}

void ReadOnlyDataFolder(const TempFolder& folder, const std::string&)
{
    fs::create_directory(folder.File("data"));
    fs::permissions(folder.File("data"), fs::perms(0555));
}

void DataFolderIsAFile(const TempFolder& folder, const std::string&)
{
    WriteBytes(folder.File("data"), Bytes{1});
}

void ReadOnlyHistoryFolder(const TempFolder& folder, const std::string& path)
{
    fs::permissions(path, fs::perms(0666));
    fs::permissions(folder.File("data/arcsaga-patch"), fs::perms(0555));
}

void ReadOnlyHistoryFile(const TempFolder& folder, const std::string& path)
{
    fs::permissions(path, fs::perms(0444));
    fs::permissions(folder.File("data/arcsaga-patch"), fs::perms(0777));
}

void UnreadableHistory(const TempFolder& folder, const std::string& path)
{
    fs::permissions(path, fs::perms::none);
    fs::permissions(folder.File("data/arcsaga-patch"), fs::perms(0777));
}

// Gives the test's own user back the rights a case took, so that the folder can be read and removed.
void Unspoil(const TempFolder& folder)
{
    std::error_code ignored;
    for (const char* name : {"data", "data/arcsaga-patch", "data/arcsaga-patch/history.sqlite3"}) {
        fs::permissions(folder.File(name),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec,
                        fs::perm_options::add, ignored);
    }
}

class HistoryPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// Catches a store that throws or crashes into the caller's change where no history can be kept,
// a failure that is not reported as a value with its reason, a good history moved aside or
// hidden merely because it or its folder is read-only, and an unreadable one moved aside though
// SQLite found nothing damaged in it.
TEST_P(HistoryPlaceTest, NeverStopsAChangeAndSaysWhy)
{
    const PlaceCase& c = GetParam();
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0755));  // the plain user may pass through
    const std::string path = folder.File("data/arcsaga-patch/history.sqlite3");
    c.arrange(folder, path);
    const bool existed = fs::exists(path);
    const Bytes original = existed ? ReadBytes(path) : Bytes{};
    c.spoil(folder, path);

    std::string movedTo;
    const std::string failures = RunAsPlainUser([&] {
        Failures f;
        TChangeHistory history(path);
        f.Expect(history.IsAvailable() == c.available, "available: " + history.UnavailableReason());
        const auto notice = history.TakeNotice();
        f.Expect(notice && notice->kind == c.notice, "the notice's kind");
        if (c.writable) {
            f.Expect(history.Record(SampleEntry("/saves/SAVE.DAT", 7)).ok(), "record");
            f.Expect(history.List("/saves/SAVE.DAT").value().size() == 1, "list");
        } else if (c.available) {
            const auto recorded = history.Record(SampleEntry("/saves/SAVE.DAT", 7));
            f.Expect(!recorded.ok() && !recorded.error().empty(), "record fails with a reason");
            f.Expect(history.List("/saves/SAVE.DAT").value().size() == 1, "the earlier entry is listed");
        } else {
            f.Expect(!history.UnavailableReason().empty(), "a reason");
            const auto recorded = history.Record(SampleEntry("/saves/SAVE.DAT", 7));
            f.Expect(!recorded.ok() && !recorded.error().empty(), "record fails with a reason");
            f.Expect(
                !history.List("/saves/SAVE.DAT").ok() && !history.ListAll().ok() && !history.Find(1).ok(),
                "reading fails");
        }
        return f.text();
    });
    EXPECT_EQ(failures, "");

    Unspoil(folder);
    if (!c.writable && existed) {
        EXPECT_EQ(ReadBytes(path), original) << "a history the user cannot write stays as it is";
    }
    if (c.notice == THistoryNoticeKind::MovedAside) {
        std::vector<std::string> asides;
        for (const auto& entry : fs::directory_iterator(folder.File("data/arcsaga-patch"))) {
            const std::string name = entry.path().filename();
            if (name.rfind("history.sqlite3.corrupt-", 0) == 0)
                asides.push_back(entry.path());
        }
        ASSERT_EQ(asides.size(), 1u);
        fs::permissions(asides[0], fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(ReadBytes(asides[0]), original);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, HistoryPlaceTest,
                         ::testing::Values(PlaceCase{"ReadOnlyDataFolder", Nothing, ReadOnlyDataFolder, false,
                                                     false, THistoryNoticeKind::Unavailable},
                                           PlaceCase{"DataFolderIsAFile", Nothing, DataFolderIsAFile, false,
                                                     false, THistoryNoticeKind::Unavailable},
                                           PlaceCase{"ReadOnlyHistoryFolder", AHistory, ReadOnlyHistoryFolder,
                                                     true, false, THistoryNoticeKind::ReadOnly},
                                           PlaceCase{"ReadOnlyHistoryFile", AHistory, ReadOnlyHistoryFile,
                                                     true, false, THistoryNoticeKind::ReadOnly},
                                           // Unreadable, but not damaged: left as it is for its owner.
                                           PlaceCase{"UnreadableHistory", AHistory, UnreadableHistory, false,
                                                     false, THistoryNoticeKind::Unavailable}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
