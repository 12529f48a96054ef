// A history that a newer version of the program wrote, opened by this one (after a downgrade):
// read as it is where its tables allow, and never moved aside or changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/change_history.h"
#include "history/history_schema.h"
#include "history/sqlite_db.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::SampleEntry;
using test::TempFolder;

const std::string kSave = "/saves/SAVE.DAT";

// What a newer version did to the file beyond its entries, as SQL run after them.
struct NewerCase {
    const char* name;
    const char* sql;
    bool readable;  // its entries can be read with this version's columns
};
void PrintTo(const NewerCase& c, std::ostream* os)
{
    *os << c.name;
}

class NewerHistoryTest : public ::testing::TestWithParam<NewerCase> {};

// Once moved aside as damaged, with 「変更履歴のファイルが読めなかったため…」: after a downgrade every
// earlier change vanished from 変更履歴, and going back to the newer version found a new, empty
// history in its place. Now the file stays as it is: its entries are listed when this version can
// read them, new entries are refused (this version would not write what the newer one expects),
// and the user is told once.
TEST_P(NewerHistoryTest, IsReadAsItIsAndNeverMovedAside)
{
    const NewerCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    std::vector<TChangeEntry> recorded;
    {
        TChangeHistory history(path);
        for (int n = 0; n < 2; ++n) {
            TChangeEntry entry = SampleEntry(kSave, n);
            const auto id = history.Record(entry);
            ASSERT_TRUE(id.ok()) << id.error();
            entry.id = id.value();
            recorded.insert(recorded.begin(), entry);  // newest first, as listed
        }
    }
    {
        TSqliteDb db(path);
        db.Exec(c.sql);
        db.Exec(("PRAGMA user_version = " + std::to_string(kHistorySchemaVersion + 1)).c_str());
    }
    const Bytes original = ReadBytes(path);

    TChangeHistory history(path);
    const auto notice = history.TakeNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->movedTo.empty()) << notice->movedTo;
    EXPECT_NE(notice->reason.find("newer"), std::string::npos) << notice->reason;
    EXPECT_FALSE(history.TakeNotice()) << "the notice is given once";
    if (c.readable) {
        EXPECT_EQ(notice->kind, THistoryNoticeKind::NewerVersion);
        EXPECT_TRUE(history.IsAvailable() && history.IsReadOnly());
        const auto listed = history.List(kSave);
        ASSERT_TRUE(listed.ok()) << listed.error();
        EXPECT_EQ(listed.value(), recorded) << "every entry is listed as it was recorded";
    } else {
        EXPECT_EQ(notice->kind, THistoryNoticeKind::Unavailable);
        EXPECT_FALSE(history.IsAvailable());
    }
    const auto refused = history.Record(SampleEntry(kSave, 7));
    EXPECT_FALSE(refused.ok()) << "nothing is added to a newer version's file";
    EXPECT_EQ(ReadBytes(path), original) << "the file is left as the newer version wrote it";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"history.sqlite3"})) << "nothing moved aside";
}

INSTANTIATE_TEST_SUITE_P(
    Files, NewerHistoryTest,
    ::testing::Values(NewerCase{"WithATableAndAColumnOfItsOwn",
                                "CREATE TABLE intents (id INTEGER PRIMARY KEY, step TEXT NOT NULL);"
                                "ALTER TABLE changes ADD COLUMN note TEXT",
                                true},
                      NewerCase{"WithAColumnThisVersionReadsRenamed",
                                "ALTER TABLE changes RENAME COLUMN path TO save_path", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
