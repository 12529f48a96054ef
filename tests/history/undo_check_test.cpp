// Tests of the undo-eligibility rules, one row per situation the history window must tell apart.
#include <gtest/gtest.h>

#include <string>

#include "history/undo_check.h"
#include "history_fixture.h"

namespace arcsaga {
namespace {

using testing::Bytes;

struct UndoCase {
    const char* name;
    TChangeAction action;
    bool regularFile;
    TFileIdentity file;
    Bytes bytes;
    TUndoEligibility expected;
};
void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.name;
}

// The entry every row is checked against: it wrote {1, 2, 3, 4} over {9, 9, 9, 9}.
const TFileIdentity kWritten{5, 77, 4096};
const Bytes kAfter{1, 2, 3, 4};

class UndoCheckTest : public ::testing::TestWithParam<UndoCase> {};

// Catches an undo offered over bytes the game wrote since (which it would destroy), offered on a
// file that replaced the save at its path, refused because the game grew the file, refused for an
// undo entry (an undo must itself be undoable), and a reason other than the one that applies.
TEST_P(UndoCheckTest, GivesTheReasonThatApplies)
{
    const UndoCase& c = GetParam();
    TChangeEntry entry;
    entry.path = "/saves/SAVE.DAT";
    entry.file = kWritten;
    entry.kind = "status";
    entry.offset = 0x1000;
    entry.before = Bytes{9, 9, 9, 9};
    entry.after = kAfter;
    entry.action = c.action;
    if (c.action == TChangeAction::Undo)
        entry.undoneId = 1;

    EXPECT_EQ(CheckUndo(entry, TFileNow{c.regularFile, c.file, c.bytes}), c.expected);
}

using A = TChangeAction;
using E = TUndoEligibility;
INSTANTIATE_TEST_SUITE_P(
    Situations, UndoCheckTest,
    ::testing::Values(
        UndoCase{"Untouched", A::Change, true, kWritten, kAfter, E::CanUndo},
        UndoCase{"FileGrownRecordUntouched", A::Change, true, {5, 77, 8192}, kAfter, E::CanUndo},
        UndoCase{"UndoOfAnUndo", A::Undo, true, kWritten, kAfter, E::CanUndo},
        UndoCase{"LastByteRewritten", A::Change, true, kWritten, Bytes{1, 2, 3, 5}, E::RecordRewritten},
        UndoCase{"BackToTheBytesBefore", A::Change, true, kWritten, Bytes{9, 9, 9, 9}, E::RecordRewritten},
        UndoCase{"FileEndsInsideTheRecord", A::Change, true, kWritten, Bytes{1, 2}, E::RecordRewritten},
        UndoCase{"FileEndsBeforeTheRecord", A::Change, true, kWritten, Bytes{}, E::RecordRewritten},
        UndoCase{"OtherInode", A::Change, true, {5, 78, 4096}, kAfter, E::OtherFile},
        UndoCase{"OtherDevice", A::Change, true, {6, 77, 4096}, kAfter, E::OtherFile},
        UndoCase{"OtherFileAndOtherBytes", A::Change, true, {5, 78, 4096}, Bytes{0, 0, 0, 0}, E::OtherFile},
        UndoCase{"Gone", A::Change, false, {}, Bytes{}, E::FileGone},
        UndoCase{"Restore", A::Restore, true, kWritten, kAfter, E::NotARecordChange}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga
