// A change, an undo and a restore killed (SIGKILL) at their moments, then the next start's
// recovery: each step is finished where its write was done and taken back where it was not, the
// history ends every step and records what was done, no row blames the game for the program's
// own interrupted step, and the user is told, naming the files.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "change_fixture.h"
#include "history/entry_state.h"
#include "history/step_recovery.h"

namespace arcsaga::test {
namespace {

enum class TOperation { Change, Undo, Restore };

struct KillCase {
    const char* name;
    TOperation operation;
    bool links;  // whether the file system gives a second name (a restore's kept copy)
    TChangeStep atStep;
    bool newState;     // whether the save holds the step's new state once it was killed there
    TRecoveryEnd end;  // what the recovery does with it
    // The state of the change's row after the recovery.
    TEntryState changeRow;
    // Whether the step was noted: a change is noted just before its write, as nothing before
    // it needs more than the clean-up of temporary files.
    bool noted = true;
};
void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.name;
}

class KillAt : public TFileOperations {
public:
    KillAt(TChangeStep step, bool links) : step_(step), links_(links) {}
    void Link(const std::string& from, const std::string& to) override
    {
        if (!links_)
            throw EFileStreamError("cannot link \"" + from + "\": not on this file system", EPERM);
        TFileOperations::Link(from, to);
    }
    void Reached(TChangeStep step) override
    {
        if (step == step_)
            ::raise(SIGKILL);
    }

private:
    TChangeStep step_;
    bool links_;
};

class StepRecoveryTest : public ChangeFixture, public ::testing::WithParamInterface<KillCase> {
protected:
    const Bytes original = SaveWith(kStatusValues);
    const Bytes patched = SaveWith(kNewStatusValues);
    const Bytes olderBackup = Bytes(500, 0x42);

    // Runs the operation in a child process with its own history, killed (SIGKILL) at the step;
    // whether it was killed there.
    bool KilledAt(TChangeStep step, bool links, const std::function<void(TFileOperations&)>& operation)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            history = TChangeHistory(folder.File("history.sqlite3"));
            KillAt files(step, links);
            operation(files);
            ::_exit(0);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }
};

TEST_P(StepRecoveryTest, TheNextStartFinishesOrTakesBackWhatAKilledStepLeft)
{
    const KillCase& c = GetParam();
    WriteBytes(save, original);
    WriteBytes(backup, olderBackup);
    if (c.operation != TOperation::Change) {
        ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
    }
    if (c.operation == TOperation::Restore)
        GameSavesByRename(save, kGameByte);  // the game's newest progress, which must survive
    const Bytes from = ReadBytes(save);
    const Bytes backupBefore = ReadBytes(backup);
    const TChangeEntry change = Newest();

    ASSERT_TRUE(KilledAt(c.atStep, c.links, [&](TFileOperations& files) {
        if (c.operation == TOperation::Change) {
            Change(kStatusValues, kNewStatusValues, &files);
        } else if (c.operation == TOperation::Undo) {
            Undo(change, files);
        } else {
            Restore(files);
        }
    })) << "killed at the moment asked";

    // The next start.
    history = TChangeHistory(folder.File("history.sqlite3"));
    ASSERT_EQ(history.PendingSteps().value().size(), c.noted ? 1u : 0u) << "noted before it wrote";
    const std::vector<TRecovery> recoveries = RecoverInterruptedSteps(history);

    ASSERT_EQ(recoveries.size(), c.noted ? 1u : 0u);
    TRecovery recovery;  // of a step not noted: nothing done
    if (c.noted)
        recovery = recoveries[0];
    EXPECT_EQ(recovery.problem, "");
    EXPECT_EQ(recovery.end, c.end);
    EXPECT_TRUE(history.PendingSteps().value().empty()) << "every step ended";
    EXPECT_TRUE(RecoverInterruptedSteps(history).empty()) << "told once";

    const Bytes to = c.operation == TOperation::Change ? patched
                     : c.operation == TOperation::Undo ? original
                                                       : backupBefore;
    EXPECT_EQ(ReadBytes(save), c.newState ? to : from) << "the save is whole in one of its states";
    if (c.newState && c.operation != TOperation::Undo) {
        EXPECT_EQ(ReadBytes(backup), from) << "the other state is the backup again";
    } else {
        EXPECT_EQ(ReadBytes(backup), backupBefore) << "the backup from before";
    }
    EXPECT_TRUE(KeptCopiesOf(save).empty()) << "nothing left to explain";
    RemoveLeftoverBackupTemps(save);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"avsave01.dat", "avsave01.dat.bak", "history.sqlite3"}));

    // Recorded when it was done, and the change's row says what the program did, not the game.
    const std::vector<TChangeEntry> entries = Entries();
    const std::size_t expectedEntries =
        (c.operation == TOperation::Change ? 0u : 1u) + (c.newState ? 1u : 0u);
    ASSERT_EQ(entries.size(), expectedEntries);
    EXPECT_EQ(recovery.recorded, c.newState);
    if (!entries.empty()) {
        const std::vector<TEntryState> states = StatesOf(entries);
        EXPECT_EQ(states.back(), c.changeRow);
    }
    // The user is told where the save is and, when the backup was made again, which file it is.
    const std::string text = RecoveryText(recovery);
    EXPECT_TRUE(!c.noted || text.find(save) != std::string::npos) << text;
    if (!recovery.backup.empty()) {
        EXPECT_NE(text.find(backup), std::string::npos) << text;
    }
}

// Catches a recovery that moves or removes files the game has written over since the kill: the
// restore's kept copy then holds the only whole copy of the progress before, and stays, named.
TEST_F(StepRecoveryTest, AKeptCopyTheGameSavedPastIsLeftAloneAndNamed)
{
    WriteBytes(save, original);
    WriteBytes(backup, olderBackup);
    ASSERT_TRUE(KilledAt(TChangeStep::KeptCopyMade, false, [&](TFileOperations& files) { Restore(files); }));
    GameSavesByRename(save, kGameByte);
    const Bytes played = ReadBytes(save);

    history = TChangeHistory(folder.File("history.sqlite3"));
    const std::vector<TRecovery> recoveries = RecoverInterruptedSteps(history);

    ASSERT_EQ(recoveries.size(), 1u);
    EXPECT_EQ(recoveries[0].end, TRecoveryEnd::LeftAlone);
    const std::string kept = recoveries[0].keptCopy;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadBytes(kept), original) << "the copy stays whole";
    EXPECT_EQ(ReadBytes(save), played);
    EXPECT_EQ(ReadBytes(backup), olderBackup);
    EXPECT_EQ(KeptCopiesOf(save), std::vector<std::string>{kept}) << "named beside the save from now on";
    EXPECT_NE(RecoveryText(recoveries[0]).find(kept), std::string::npos);
    EXPECT_TRUE(history.PendingSteps().value().empty());
}

// Catches a recovery that claims a backup the change never put in place: its copy was removed
// before the recovery came (the game held the save at the start, and a run's clean-up of
// temporary files came first), so the backup there is the older one.
TEST_F(StepRecoveryTest, AChangeWhoseCopyIsGoneClaimsNoBackup)
{
    WriteBytes(save, original);
    WriteBytes(backup, olderBackup);
    ASSERT_TRUE(KilledAt(TChangeStep::RecordWritten, true,
                         [&](TFileOperations& files) { Change(kStatusValues, kNewStatusValues, &files); }));
    ASSERT_EQ(RemoveLeftoverBackupTemps(save), 1u);

    history = TChangeHistory(folder.File("history.sqlite3"));
    const std::vector<TRecovery> recoveries = RecoverInterruptedSteps(history);

    ASSERT_EQ(recoveries.size(), 1u);
    EXPECT_EQ(recoveries[0].end, TRecoveryEnd::Finished);
    const std::vector<TChangeEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u) << "the change is recorded, so it can be undone";
    EXPECT_FALSE(entries[0].madeBackup);
    EXPECT_FALSE(EntryOfBackup(entries, BackupOf(ResolveSaveIdentity(save))).has_value());
    EXPECT_EQ(ReadBytes(backup), olderBackup);
}

using Step = TChangeStep;
using End = TRecoveryEnd;
using Row = TEntryState;
INSTANTIATE_TEST_SUITE_P(
    Moments, StepRecoveryTest,
    ::testing::Values(KillCase{"ChangeBeforeItsWrite", TOperation::Change, true, Step::BackupCopied, false,
                               End::NothingDone, Row::CanUndo, false},
                      KillCase{"ChangeAfterItsWrite", TOperation::Change, true, Step::RecordWritten, true,
                               End::Finished, Row::CanUndo},
                      KillCase{"ChangeBeforeItsRecord", TOperation::Change, true, Step::BackupInPlace, true,
                               End::Finished, Row::CanUndo},
                      KillCase{"UndoAfterItsWrite", TOperation::Undo, true, Step::RecordWritten, true,
                               End::Finished, Row::AlreadyUndone},
                      KillCase{"RestoreKeptByALink", TOperation::Restore, true, Step::KeptCopyMade, false,
                               End::TakenBack, Row::CanUndoSavedAgain},
                      KillCase{"RestoreKeptByACopy", TOperation::Restore, false, Step::KeptCopyMade, false,
                               End::TakenBack, Row::CanUndoSavedAgain},
                      KillCase{"RestoreAfterTheSwapByALink", TOperation::Restore, true, Step::Swapped, true,
                               End::Finished, Row::RestoredBefore},
                      KillCase{"RestoreAfterTheSwapByACopy", TOperation::Restore, false, Step::Swapped, true,
                               End::Finished, Row::RestoredBefore},
                      KillCase{"RestoreBeforeItsRecord", TOperation::Restore, true, Step::BackupReplaced,
                               true, End::Finished, Row::RestoredBefore}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arcsaga::test
