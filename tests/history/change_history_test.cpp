// Tests of recording and reading back the change history, on real SQLite files in a private folder.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "history/change_history.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

using test::SampleEntry;
using test::ScopedEnv;
using test::TempFolder;

std::vector<TChangeEntry> WithIds(std::vector<TChangeEntry> entries, const std::vector<std::int64_t>& ids)
{
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].id = ids[i];
    return entries;
}

// Catches a field lost or narrowed on the way through SQLite (64-bit identity and offset, the
// nanoseconds of the time, zero bytes in the blobs, the undone id), entries of one save mixed with
// another's, and an order other than newest first.
TEST(ChangeHistoryTest, RecordsEveryFieldAndListsNewestFirstPerSaveAndAll)
{
    TempFolder folder;
    TChangeHistory history(folder.File("data/arcsaga-patch/history.sqlite3"));
    ASSERT_TRUE(history.IsAvailable()) << history.UnavailableReason();
    EXPECT_FALSE(history.TakeNotice()) << "a missing history is simply created";

    const std::string save1 = folder.File("saves/SAVE1.DAT");
    const std::string save2 = folder.File("saves/SAVE2.DAT");
    TChangeEntry first = SampleEntry(save1, 1);
    TChangeEntry second = SampleEntry(save2, 2, "status");
    const auto firstId = history.Record(first);
    const auto secondId = history.Record(second);
    ASSERT_TRUE(firstId.ok()) << firstId.error();
    ASSERT_TRUE(secondId.ok()) << secondId.error();
    TChangeEntry undo = SampleEntry(save1, 3);
    undo.action = TChangeAction::Undo;
    undo.undoneId = firstId.value();
    const auto undoId = history.Record(undo);
    ASSERT_TRUE(undoId.ok()) << undoId.error();

    const std::int64_t a = firstId.value(), b = secondId.value(), c = undoId.value();
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    const auto all = history.ListAll();
    ASSERT_TRUE(all.ok()) << all.error();
    EXPECT_EQ(all.value(), WithIds({undo, second, first}, {c, b, a}));
    const auto ofSave1 = history.List(save1);
    ASSERT_TRUE(ofSave1.ok()) << ofSave1.error();
    EXPECT_EQ(ofSave1.value(), WithIds({undo, first}, {c, a}));
    EXPECT_EQ(history.List(save2).value(), WithIds({second}, {b}));
    EXPECT_TRUE(history.List(folder.File("saves/SAVE1.DAT.bak")).value().empty()) << "exact path only";

    const auto found = history.Find(b);
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(*found.value(), WithIds({second}, {b})[0]);
    const auto missing = history.Find(c + 1);
    ASSERT_TRUE(missing.ok()) << "an unknown id is no failure";
    EXPECT_FALSE(missing.value().has_value());
}

// Catches a record left in an open transaction or a cache: another connection to the same file,
// and a history opened after the first is gone, see the entry as soon as Record has returned.
TEST(ChangeHistoryTest, AnEntryIsInTheFileWhenRecordReturns)
{
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    TChangeHistory writer(path);
    TChangeHistory reader(path);
    ASSERT_TRUE(writer.IsAvailable() && reader.IsAvailable());

    const TChangeEntry entry = SampleEntry(folder.File("SAVE.DAT"), 1);
    const auto id = writer.Record(entry);
    ASSERT_TRUE(id.ok()) << id.error();
    const auto seen = reader.ListAll();
    ASSERT_TRUE(seen.ok()) << seen.error();
    ASSERT_EQ(seen.value().size(), 1u);
    EXPECT_EQ(seen.value()[0].id, id.value());

    const auto back = reader.Record(SampleEntry(folder.File("SAVE.DAT"), 2));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(writer.ListAll().value().size(), 2u) << "the reader's entry reaches the writer too";

    TChangeHistory later(path);
    EXPECT_FALSE(later.TakeNotice()) << "our own file is reopened as it is";
    EXPECT_EQ(later.ListAll().value().size(), 2u);
}

struct RefusedCase {
    const char* name;
    std::function<void(TChangeEntry&)> spoil;
    const char* reason;  // a part of the failure's text
};
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedEntryTest : public ::testing::TestWithParam<RefusedCase> {};

// Catches an entry that could never be undone (its bytes cannot be compared or put back, its undo
// points nowhere) being stored, or a refusal that throws instead of reporting.
TEST_P(RefusedEntryTest, IsReportedAndNothingIsStored)
{
    TempFolder folder;
    TChangeHistory history(folder.File("history.sqlite3"));
    TChangeEntry entry = SampleEntry(folder.File("SAVE.DAT"), 1);
    GetParam().spoil(entry);

    const auto result = history.Record(entry);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find(GetParam().reason), std::string::npos) << result.error();
    EXPECT_TRUE(history.ListAll().value().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedEntryTest,
    ::testing::Values(RefusedCase{"before and after of other lengths",
                                  [](TChangeEntry& e) { e.after.push_back(0); }, "differ in length"},
                      RefusedCase{"a relative path", [](TChangeEntry& e) { e.path = "SAVE.DAT"; },
                                  "not absolute"},
                      RefusedCase{"an undo without the undone entry",
                                  [](TChangeEntry& e) { e.action = TChangeAction::Undo; }, "names no entry"},
                      RefusedCase{"an undo of an entry that does not exist",
                                  [](TChangeEntry& e) {
                                      e.action = TChangeAction::Undo;
                                      e.undoneId = 42;
                                  },
                                  "FOREIGN KEY constraint failed"}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Catches UTC shown as local time, the wrong layout, and nanoseconds rounding up to the next second.
TEST(ChangeHistoryTest, TheLocalDateTimeTextFollowsTheTimeZone)
{
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797743700)) +
                      std::chrono::nanoseconds(999'999'999);
    {
        ScopedEnv tz("TZ", "UTC0");
        EXPECT_EQ(LocalDateTimeText(when), "2026-12-20 05:15:00");
    }
    {
        ScopedEnv tz("TZ", "JST-9");
        EXPECT_EQ(LocalDateTimeText(when), "2026-12-20 14:15:00");
    }
}

}  // namespace
}  // namespace arcsaga::test
