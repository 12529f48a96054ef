// Sequences of changes, undos, restores and the game's own saves on one save, each row of
// 変更履歴 checked afterwards: its kind, its state, and for a restore what it swapped; and the
// record's bytes in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "change_fixture.h"
#include "history/entry_text.h"

namespace arcsaga::test {
namespace {

constexpr std::size_t kAt2 = 6000;  // a second general's record
const std::vector<int> kSecondValues = {51, 61, 71, 81, 91, 501, 96};
const std::vector<int> kNewSecondValues = {11, 12, 13, 14, 15, 16, 17};

enum class TStep {
    ChangeFirst,        // the first general: kStatusValues to kNewStatusValues
    ChangeSecond,       // the second general: kSecondValues to kNewSecondValues
    UndoFirstChange,    // 元に戻す on the first change
    UndoFirstUndo,      // 元に戻す on the first undo (it puts the change back)
    Restore,            // バックアップから復元
    GameSavesByRename,  // the game writes a new file, one byte far from the records changed
    GameSavesInPlace,   // the game rewrites that byte in place, later
    GameRecreates,      // the game deletes the save and writes it anew
    GameRewritesFirst,  // the game writes other values into the first general's record
    GameShortens,       // the save is cut inside the first general's record
    GameDeletes,        // the save is gone
};

struct TRow {
    std::string kind;
    TEntryState state;
};

struct SequenceCase {
    const char* name;
    std::vector<TStep> steps;
    std::vector<TRow> rows;        // newest first
    std::vector<int> first;        // the first general's values in the file at the end; empty: not checked
    bool gameByteChanged = false;  // whether the game's byte is the game's at the end
};
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kStatus = "ステータス";
const std::string kStatusUndo = "ステータス（元に戻す）";
const std::string kRestore = "バックアップから復元";

class ChangeSequenceTest : public ChangeFixture, public ::testing::WithParamInterface<SequenceCase> {
protected:
    void SetUp() override
    {
        const Bytes bytes = Planted(SaveWith(kStatusValues), {{StatusKind(), kAt2, kSecondValues}});
        WriteBytes(save, bytes);
        gameByte = bytes[kGameByte];
    }

    const TChangeEntry* Find(TChangeAction action, int nth) const
    {
        int seen = 0;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {  // oldest first
            if (it->action == action && seen++ == nth)
                return &*it;
        }
        return nullptr;
    }

    void Do(TStep step)
    {
        entries = Entries();
        Bytes bytes = ReadBytes(save);
        switch (step) {
        case TStep::ChangeFirst:
            ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
            break;
        case TStep::ChangeSecond:
            ASSERT_EQ(Change(kSecondValues, kNewSecondValues).kind, TFailureKind::None);
            break;
        case TStep::UndoFirstChange:
        case TStep::UndoFirstUndo: {
            const TChangeEntry* target =
                Find(step == TStep::UndoFirstChange ? TChangeAction::Change : TChangeAction::Undo, 0);
            ASSERT_NE(target, nullptr);
            const TOperationResult result = Undo(*target);
            ASSERT_TRUE(result.Done() && result.recorded) << result.failure.reason << result.historyError;
            break;
        }
        case TStep::Restore: {
            const TOperationResult result = Restore();
            ASSERT_TRUE(result.Done() && result.recorded) << result.failure.reason << result.historyError;
            ASSERT_TRUE(result.keptCopy.empty());
            break;
        }
        case TStep::GameSavesByRename: GameSavesByRename(save, kGameByte); break;
        case TStep::GameSavesInPlace: {
            bytes[kGameByte] ^= 0x5A;
            struct stat st = StatPath(save);
            WriteBytes(save, bytes);
            st.st_mtim.tv_sec += 2;
            const timespec times[2] = {st.st_mtim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, save.c_str(), times, 0), 0);
            break;
        }
        case TStep::GameRecreates:
            bytes[kGameByte] ^= 0x5A;
            RemoveFile(save);
            WriteBytes(save, bytes);
            break;
        case TStep::GameRewritesFirst:
            WriteBytes(save, Planted(bytes, {{StatusKind(), kAt, {1, 2, 3, 4, 5, 6, 7}}}));
            break;
        case TStep::GameShortens: ASSERT_EQ(::truncate(save.c_str(), kAt + 5), 0); break;
        case TStep::GameDeletes: RemoveFile(save); break;
        }
    }

    std::vector<TChangeEntry> entries;
    std::uint8_t gameByte = 0;
};

// Catches a state text that lies after a restore or an undo (the undone change said to be
// rewritten by the game), an undo refused because the game saved by rename or recreated the
// file, a restore that brings an undone change back, a restore row that shows "file" or does
// not say what it swapped, and any other byte of the file changed.
TEST_P(ChangeSequenceTest, EveryRowSaysItsKindAndItsTrueState)
{
    const SequenceCase& c = GetParam();
    for (const TStep step : c.steps) {
        Do(step);
        if (HasFatalFailure())
            return;
    }

    entries = Entries();
    const std::vector<TEntryState> states = StatesOf(entries);  // as 変更履歴 judges them
    ASSERT_EQ(entries.size(), c.rows.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(ActionText(entries[i]), c.rows[i].kind);
        EXPECT_EQ(StateText(states[i]), StateText(c.rows[i].state));
        const std::string change = ChangeText(entries[i], entries);
        EXPECT_EQ(change.find("file"), std::string::npos) << change;
        if (entries[i].action == TChangeAction::Restore) {
            EXPECT_EQ(change.rfind("avsave01.dat とバックアップを入れ替え", 0), 0u) << change;
            EXPECT_NE(change.find("の前の状態に"), std::string::npos) << change;
        }
    }
    if (c.first.empty())
        return;
    const bool secondChanged =
        std::any_of(c.steps.begin(), c.steps.end(), [](TStep s) { return s == TStep::ChangeSecond; });
    Bytes expected =
        Planted(SaveWith(c.first), {{StatusKind(), kAt2, secondChanged ? kNewSecondValues : kSecondValues}});
    const Bytes now = ReadBytes(save);
    ASSERT_EQ(now.size(), expected.size());
    expected[kGameByte] = c.gameByteChanged ? static_cast<std::uint8_t>(gameByte ^ 0x5A) : gameByte;
    EXPECT_EQ(now, expected) << "the records as the rows say, and no other byte changed";
}

using S = TStep;
using E = TEntryState;
INSTANTIATE_TEST_SUITE_P(
    Sequences, ChangeSequenceTest,
    ::testing::Values(
        SequenceCase{"Change", {S::ChangeFirst}, {{kStatus, E::CanUndo}}, kNewStatusValues},
        SequenceCase{"ChangeGameSavesByRename",
                     {S::ChangeFirst, S::GameSavesByRename},
                     {{kStatus, E::CanUndoSavedAgain}},
                     kNewStatusValues,
                     true},
        SequenceCase{"ChangeGameSavesChangeUndoTheFirst",
                     {S::ChangeFirst, S::GameSavesByRename, S::ChangeSecond, S::UndoFirstChange},
                     {{kStatusUndo, E::CanUndo}, {kStatus, E::CanUndo}, {kStatus, E::AlreadyUndone}},
                     kStatusValues,
                     true},
        SequenceCase{"ChangeGameSavesInPlace",
                     {S::ChangeFirst, S::GameSavesInPlace},
                     {{kStatus, E::CanUndoSavedAgain}},
                     kNewStatusValues,
                     true},
        SequenceCase{"ChangeGameSavesInPlaceUndo",
                     {S::ChangeFirst, S::GameSavesInPlace, S::UndoFirstChange},
                     {{kStatusUndo, E::CanUndo}, {kStatus, E::AlreadyUndone}},
                     kStatusValues,
                     true},
        SequenceCase{"ChangeGameRecreatesUndo",
                     {S::ChangeFirst, S::GameRecreates, S::UndoFirstChange},
                     {{kStatusUndo, E::CanUndo}, {kStatus, E::AlreadyUndone}},
                     kStatusValues,
                     true},
        SequenceCase{"ChangeGameRewritesTheRecord",
                     {S::ChangeFirst, S::GameRewritesFirst},
                     {{kStatus, E::RecordRewritten}},
                     {1, 2, 3, 4, 5, 6, 7}},
        SequenceCase{"ChangeUndoGameRewritesTheRecord",
                     {S::ChangeFirst, S::UndoFirstChange, S::GameRewritesFirst},
                     {{kStatusUndo, E::RecordRewritten}, {kStatus, E::RecordRewritten}},
                     {1, 2, 3, 4, 5, 6, 7}},
        SequenceCase{
            "ChangeUndoRestore",
            {S::ChangeFirst, S::UndoFirstChange, S::Restore},
            {{kRestore, E::RestoreOfBackup}, {kStatusUndo, E::CanUndo}, {kStatus, E::RestoredBefore}},
            kStatusValues},
        SequenceCase{"ChangeRestore",
                     {S::ChangeFirst, S::Restore},
                     {{kRestore, E::RestoreOfBackup}, {kStatus, E::RestoredBefore}},
                     kStatusValues},
        SequenceCase{"ChangeRestoreRestore",
                     {S::ChangeFirst, S::Restore, S::Restore},
                     {{kRestore, E::RestoreOfBackup}, {kRestore, E::EarlierRestore}, {kStatus, E::CanUndo}},
                     kNewStatusValues},
        SequenceCase{"ChangeRestoreChangeAgain",
                     {S::ChangeFirst, S::Restore, S::ChangeFirst},
                     {{kStatus, E::CanUndo}, {kRestore, E::EarlierRestore}, {kStatus, E::CanUndo}},
                     kNewStatusValues},
        SequenceCase{"UndoTheUndo",
                     {S::ChangeFirst, S::UndoFirstChange, S::UndoFirstUndo},
                     {{kStatusUndo, E::CanUndo}, {kStatusUndo, E::AlreadyUndone}, {kStatus, E::CanUndo}},
                     kNewStatusValues},
        SequenceCase{"ChangeShortened", {S::ChangeFirst, S::GameShortens}, {{kStatus, E::FileTooShort}}, {}},
        SequenceCase{"ChangeGone", {S::ChangeFirst, S::GameDeletes}, {{kStatus, E::FileGone}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The game saved by renaming a new file over the save, with other values in the record, after
// 変更履歴 listed the change as undoable: 元に戻す is refused and writes nothing into the new file
// (a fault, trusting the listing or the path, would write the old values over the game's).
TEST_F(ChangeFixture, AnUndoNeverWritesIntoAFileThatReplacedTheSaveWithOtherBytesThere)
{
    WriteBytes(save, SaveWith(kStatusValues));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    const TChangeEntry listed = Newest();
    ASSERT_EQ(StateOf(listed, Entries(), std::nullopt), TEntryState::CanUndo);

    const Bytes game = SaveWith({1, 2, 3, 4, 5, 6, 7});
    WriteBytes(save + ".game", game);
    RenameFile(save + ".game", save);
    const TOperationResult result = Undo(listed);

    EXPECT_EQ(result.failure.kind, TFailureKind::ChangedOnDisk) << result.failure.reason;
    EXPECT_EQ(ReadBytes(save), game);
    EXPECT_EQ(Entries().size(), 1u) << "nothing recorded";
    EXPECT_EQ(StateOf(listed, Entries(), std::nullopt), TEntryState::RecordRewritten);
}

// A save in a game folder reached through a symbolic link (a game library that is a link): a change
// made through the link is listed and undone from the link and from the real path alike, and
// the backup lies beside the real file (a fault would list the history by the chosen path only,
// showing an empty 変更履歴 while the closing message sends the user there).
TEST_F(ChangeFixture, AChangeThroughALinkedFolderIsListedAndUndoneFromTheLinkAndTheRealPath)
{
    ASSERT_EQ(::mkdir(folder.File("library").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("library", folder.File("games").c_str()), 0);
    const std::string real = folder.File("library/avsave01.dat");
    const std::string linked = folder.File("games/avsave01.dat");
    WriteBytes(real, SaveWith(kStatusValues));

    for (const std::string& undoFrom : {linked, real}) {
        SCOPED_TRACE("undone from " + undoFrom);
        for (const std::string& changeBy : {linked, real}) {
            SCOPED_TRACE("changed by " + changeBy);
            ASSERT_EQ(Change(kStatusValues, kNewStatusValues, nullptr, changeBy).kind, TFailureKind::None);
            EXPECT_EQ(ReadBytes(real + ".bak"), SaveWith(kStatusValues))
                << "the backup is beside the real file";
            const std::vector<TChangeEntry> byLink = Entries(linked);
            const std::vector<TChangeEntry> byReal = Entries(real);
            ASSERT_FALSE(byLink.empty());
            EXPECT_EQ(byLink, byReal) << "one history, whichever way the save is chosen";
            EXPECT_EQ(StateOf(byLink.front(), byLink, std::nullopt), TEntryState::CanUndo);

            const TOperationResult undone = Undo(Entries(undoFrom).front());
            ASSERT_TRUE(undone.Done() && undone.recorded) << undone.failure.reason << undone.historyError;
            EXPECT_EQ(ReadBytes(real), SaveWith(kStatusValues));
            EXPECT_EQ(Entries(linked).size(), byLink.size() + 1) << "the undo is listed by the link too";
        }
    }
    struct stat link {};
    ASSERT_EQ(::lstat(folder.File("games").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link is still a link";
}

// The game library moved after the change, and the link was pointed at its new place: the save
// chosen by the link is another real path now, and its history is found by the path it was
// chosen by (a fault would list it by the real path only: an empty 変更履歴, and no undo).
TEST_F(ChangeFixture, AChangeThroughALinkIsStillListedByTheLinkAfterItsTargetMoved)
{
    ASSERT_EQ(::mkdir(folder.File("library").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("library", folder.File("games").c_str()), 0);
    const std::string linked = folder.File("games/avsave01.dat");
    WriteBytes(folder.File("library/avsave01.dat"), SaveWith(kStatusValues));
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues, nullptr, linked).kind, TFailureKind::None);
    const std::vector<TChangeEntry> before = Entries(linked);
    ASSERT_EQ(before.size(), 1u);

    RenameFile(folder.File("library"), folder.File("library-moved"));
    ASSERT_EQ(::unlink(folder.File("games").c_str()), 0);
    ASSERT_EQ(::symlink("library-moved", folder.File("games").c_str()), 0);
    ASSERT_EQ(ResolveSaveIdentity(linked).realPath, folder.File("library-moved/avsave01.dat"));

    EXPECT_EQ(Entries(linked), before) << "the change is listed by the link it was made through";
}

// A record that ends exactly where the file ends: the change and its undo both go through (a
// fault that counts the file's last byte as missing refuses the undo as "file too short").
TEST_F(ChangeFixture, ARecordEndingAtTheFilesLastByteIsChangedAndUndone)
{
    const Bytes bytes =
        Image(kAt + static_cast<std::size_t>(StatusLayout().length), {{StatusKind(), kAt, kStatusValues}});
    WriteBytes(save, bytes);
    ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    const std::vector<TChangeEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(StatesOf(entries), std::vector<TEntryState>{TEntryState::CanUndo});

    const TOperationResult undone = Undo(entries.front());
    ASSERT_TRUE(undone.Done()) << undone.failure.reason;
    EXPECT_EQ(ReadBytes(save), bytes) << "the record's values before are back, nothing else changed";
}

}  // namespace
}  // namespace arcsaga::test
