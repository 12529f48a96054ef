// Tests of the undo-eligibility rules, one row per situation the history window must tell apart.
#include <gtest/gtest.h>

#include <string>

#include "history/undo_check.h"
#include "history_fixture.h"

namespace arcsaga::test {
namespace {

using test::Bytes;

struct UndoCase {
    const char* name;
    TChangeAction action;
    bool regularFile;
    TFileIdentity file;
    std::int64_t modifiedNs;
    Bytes bytes;
    TUndoEligibility expected;
    bool savedAgain;
};
void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.name;
}

// The entry every row is checked against: it wrote {1, 2, 3, 4} over {9, 9, 9, 9} at 0x1000 of a
// file of 0x2000 bytes, which was then modified at 1000 ns.
const TFileIdentity kWritten{5, 77, 0x2000};
const Bytes kAfter{1, 2, 3, 4};
constexpr std::int64_t kWrittenAt = 1000;

class UndoCheckTest : public ::testing::TestWithParam<UndoCase> {};

// Catches an undo offered over bytes the game wrote since (which it would destroy), refused
// because the game saved by writing a new file and renaming it (another inode) or grew the file
// or saved again in place, offered on a file that ends inside the record, refused for an undo
// entry (an undo must itself be undoable), a reason other than the one that applies, and a
// question that does not say when the file was saved again.
TEST_P(UndoCheckTest, GivesTheReasonThatApplies)
{
    const UndoCase& c = GetParam();
    TChangeEntry entry;
    entry.path = "/saves/SAVE.DAT";
    entry.file = kWritten;
    entry.modifiedNs = kWrittenAt;
    entry.kind = "status";
    entry.offset = 0x1000;
    entry.before = Bytes{9, 9, 9, 9};
    entry.after = kAfter;
    entry.action = c.action;
    if (c.action == TChangeAction::Undo)
        entry.undoneId = 1;

    const TUndoCheck check = CheckUndo(entry, TFileNow{c.regularFile, c.file, c.modifiedNs, c.bytes});
    EXPECT_EQ(check.eligibility, c.expected);
    EXPECT_EQ(check.savedAgain, c.savedAgain);
}

using A = TChangeAction;
using E = TUndoEligibility;
const TFileIdentity kOtherInode{5, 78, 0x2000};
INSTANTIATE_TEST_SUITE_P(
    Situations, UndoCheckTest,
    ::testing::Values(
        UndoCase{"Untouched", A::Change, true, kWritten, kWrittenAt, kAfter, E::CanUndo, false},
        UndoCase{"FileGrownRecordUntouched",
                 A::Change,
                 true,
                 {5, 77, 0x4000},
                 kWrittenAt,
                 kAfter,
                 E::CanUndo,
                 false},
        UndoCase{"SavedAgainInPlace", A::Change, true, kWritten, kWrittenAt + 1, kAfter, E::CanUndo, true},
        UndoCase{"SavedByRenameOverIt", A::Change, true, kOtherInode, kWrittenAt, kAfter, E::CanUndo, true},
        UndoCase{"OtherDevice", A::Change, true, {6, 77, 0x2000}, kWrittenAt, kAfter, E::CanUndo, true},
        UndoCase{"UndoOfAnUndo", A::Undo, true, kWritten, kWrittenAt, kAfter, E::CanUndo, false},
        UndoCase{"LastByteRewritten", A::Change, true, kWritten, kWrittenAt, Bytes{1, 2, 3, 5},
                 E::RecordRewritten, false},
        UndoCase{"OtherFileOtherBytes", A::Change, true, kOtherInode, kWrittenAt, Bytes{0, 0, 0, 0},
                 E::RecordRewritten, true},
        UndoCase{"BackToTheBytesBefore", A::Change, true, kWritten, kWrittenAt, Bytes{9, 9, 9, 9},
                 E::RecordRewritten, false},
        UndoCase{"RecordEndsAtTheFileEnd",
                 A::Change,
                 true,
                 {5, 77, 0x1004},
                 kWrittenAt,
                 kAfter,
                 E::CanUndo,
                 false},
        UndoCase{"FileEndsInsideTheRecord",
                 A::Change,
                 true,
                 {5, 77, 0x1002},
                 kWrittenAt,
                 Bytes{1, 2},
                 E::FileTooShort,
                 false},
        UndoCase{"FileEndsBeforeTheRecord",
                 A::Change,
                 true,
                 {5, 78, 0x800},
                 kWrittenAt,
                 Bytes{},
                 E::FileTooShort,
                 true},
        UndoCase{"Gone", A::Change, false, {}, 0, Bytes{}, E::FileGone, false},
        UndoCase{"Restore", A::Restore, true, kWritten, kWrittenAt, kAfter, E::NotARecordChange, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
