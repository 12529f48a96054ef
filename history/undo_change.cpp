// The undo of one recorded change: the record's bytes before go back through the change
// transaction (no backup), and the undo is recorded itself.
#include <cerrno>
#include <vector>

#include "history/history_operations.h"
#include "history/undo_check.h"
#include "savefile/change_transaction.h"
#include "savefile/backup_names.h"
#include "savefile/file_stream.h"

namespace arcsaga {

namespace {

// The bytes of length `length` at offset of the open save; fewer where the file ends.
std::vector<std::uint8_t> BytesAt(TFileStream& save, std::int64_t offset, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    save.Seek(offset);
    bytes.resize(save.Read(bytes.data(), bytes.size()));
    return bytes;
}

// Notes the undo as a pending step before it writes; nullopt when the history cannot.
std::optional<std::int64_t> BeginUndo(TChangeHistory& history, const TChangeEntry& undo,
                                      const struct stat& whenRead)
{
    TPendingStep step = StepOfEntry(undo);
    step.file = IdentityOf(whenRead);
    step.backupPath = BackupPathOf(undo.path);
    const THistoryResult<std::int64_t> begun = history.BeginStep(step);
    return begun.ok() ? std::optional<std::int64_t>(begun.value()) : std::nullopt;
}

// Ends a step that failed; one that cannot be ended now is ended by the next start's recovery.
void EndStep(TChangeHistory& history, const std::optional<std::int64_t>& step)
{
    if (step)
        history.EndStep(*step);
}

}  // namespace

TOperationResult UndoChange(TChangeHistory& history, const TChangeEntry& entry, TFileOperations& files)
{
    TOperationResult result;
    TChangeEntry undo;
    // What the undo will record: the change's bytes the other way round.
    undo.path = entry.path;
    undo.chosenPath = entry.chosenPath;
    undo.kind = entry.kind;
    undo.offset = entry.offset;
    undo.before = entry.after;
    undo.after = entry.before;
    undo.action = TChangeAction::Undo;
    undo.undoneId = entry.id;
    undo.madeBackup = false;  // the backup stays the file before the latest change
    std::optional<std::int64_t> step;
    try {
        if (entry.action == TChangeAction::Restore || entry.before.size() != entry.after.size())
            throw ERunFailure(TFailureKind::BadValue,
                              "a restore is taken back by restoring again, not by an undo");
        // A save gone from the path, or something else in its place, is not undone.
        const auto gone = [&] {
            return ERunFailure(TFailureKind::ReplacedOnDisk, "\"" + entry.path + "\" is gone", 0);
        };
        std::unique_ptr<TChangeTransaction> transaction;
        try {
            transaction =
                TChangeTransaction::Open(TSaveIdentity{entry.chosenPath, entry.path, 0, 0, true}, files);
        } catch (const ERunFailure& error) {
            if (error.code() == ENOENT)
                throw gone();
            throw;
        }
        const struct stat& whenRead = transaction->WhenRead();
        if (!S_ISREG(whenRead.st_mode))
            throw gone();
        TFileNow now;
        now.regularFile = true;
        now.file = IdentityOf(whenRead);
        now.modifiedNs = ModifiedNsOf(whenRead);
        try {
            now.bytes = BytesAt(transaction->Save(), entry.offset, entry.after.size());
        } catch (const EFileStreamError& error) {
            throw ERunFailure(TFailureKind::ReadFailed, error.what());
        }
        // Only while the record holds what the change wrote, in whatever file is at the path.
        if (CheckUndo(entry, now).eligibility != TUndoEligibility::CanUndo)
            throw ERunFailure(TFailureKind::ChangedOnDisk,
                              "the record in \"" + entry.path + "\" was rewritten since");
        step = BeginUndo(history, undo, whenRead);
        const struct stat written = transaction->UndoRecord(entry.offset, entry.after, entry.before);
        // The record is written: a close that fails now is told, the undo stands.
        undo.file = IdentityOf(written);
        undo.modifiedNs = ModifiedNsOf(written);
        try {
            transaction->Close();
        } catch (const EFileStreamError& error) {
            result.problem = error.what();
            result.problemCode = error.code();
        }
    } catch (const ERunFailure& error) {
        result.failure = FailureOf(error);
        EndStep(history, step);
        return result;
    } catch (const std::exception& error) {  // looking at the file before anything was written
        result.failure = {TFailureKind::ReadFailed, error.what(), HandledErrorCode()};
        EndStep(history, step);
        return result;
    }
    undo.when = std::chrono::system_clock::now();
    const THistoryResult<std::int64_t> recorded = history.Record(undo, step);
    result.recorded = recorded.ok();
    result.historyError = recorded.error();
    return result;
}

}  // namespace arcsaga
