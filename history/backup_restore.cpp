// The restore of a save from its backup: the two files change places through the change
// transaction, and the restore is recorded.
#include "history/history_operations.h"

#include "savefile/change_transaction.h"
#include "savefile/backup_names.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"

namespace arcsaga {

namespace {

std::chrono::system_clock::time_point TimeOf(const timespec& when)
{
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(when.tv_sec) + std::chrono::nanoseconds(when.tv_nsec)));
}

// Notes the restore as a pending step before it changes anything; nullopt when the history cannot.
std::optional<std::int64_t> BeginRestore(TChangeHistory& history, const TChangeEntry& restore,
                                         const struct stat& saveNow, const struct stat& backupNow,
                                         const std::string& keptCopy)
{
    TPendingStep step = StepOfEntry(restore);
    step.file = IdentityOf(saveNow);
    step.copyPath = keptCopy;
    step.backupPath = BackupPathOf(restore.path);
    step.backupFile = IdentityOf(backupNow);
    const THistoryResult<std::int64_t> begun = history.BeginStep(step);
    return begun.ok() ? std::optional<std::int64_t>(begun.value()) : std::nullopt;
}

}  // namespace

std::optional<TBackupInfo> BackupOf(const TSaveIdentity& save)
{
    const std::string path = BackupPathOf(save.realPath);
    if (KindOfPath(path) != TPathKind::Regular)
        return std::nullopt;
    try {
        const struct stat st = StatPath(path);
        return TBackupInfo{path, TimeOf(st.st_mtim), static_cast<std::int64_t>(st.st_size), IdentityOf(st)};
    } catch (const EFileStreamError&) {
        return std::nullopt;  // gone between the two looks
    }
}

std::optional<TChangeEntry> EntryOfBackup(const std::vector<TChangeEntry>& entries,
                                          const std::optional<TBackupInfo>& backup)
{
    if (!backup)
        return std::nullopt;
    for (const TChangeEntry& entry : entries) {
        if (!entry.madeBackup)
            continue;
        if (!entry.backupFile)
            return entry;  // the first program's entry, the newest one that made a backup
        if (entry.backupFile->device == backup->file.device && entry.backupFile->inode == backup->file.inode)
            return entry;
    }
    return std::nullopt;
}

TOperationResult RestoreFromBackup(TChangeHistory& history, const TSaveIdentity& save, TFileOperations& files)
{
    TOperationResult result;
    const std::string& real = save.realPath;
    const std::string backupPath = BackupPathOf(real);
    TChangeEntry entry;
    entry.path = real;
    entry.chosenPath = save.chosenPath;
    entry.action = TChangeAction::Restore;
    std::optional<std::int64_t> step;
    try {
        if (KindOfPath(backupPath) != TPathKind::Regular)
            throw ERunFailure(TFailureKind::OpenFailed, "there is no backup \"" + backupPath + "\"");
        // Which change the backup belongs to, before the swap makes it another file.
        const auto listed = history.List(save);
        if (listed) {
            if (const auto before = EntryOfBackup(listed.value(), BackupOf(save)))
                entry.backupOfId = before->id;
        }
        const std::unique_ptr<TChangeTransaction> transaction = TChangeTransaction::Open(save, files);
        // The backup is checked on its own descriptor: what is renamed over the save and given
        // its owner and mode is that file, never a link's target or another user's file.
        const struct stat backupNow = transaction->OpenBackup();

        const std::string keptCopy = KeptCopyPathOf(real, std::chrono::system_clock::now());
        step = BeginRestore(history, entry, transaction->WhenRead(), backupNow, keptCopy);

        const TRestoreEnd end = transaction->SwapWithBackup(keptCopy);
        result.keptCopy = end.keptCopy;
        result.problem = end.problem;
        result.problemCode = end.code;
        // The save is the former backup's file now; the backup, unless it stayed apart, the save's.
        entry.file = IdentityOf(end.save);
        entry.modifiedNs = ModifiedNsOf(end.save);
        entry.madeBackup = end.keptCopy.empty();
        if (entry.madeBackup) {
            if (const std::optional<TBackupInfo> made = BackupOf(save))
                entry.backupFile = made->file;
        }
        // The files have changed places: a close that fails now is told, the restore stands.
        try {
            transaction->Close();
        } catch (const EFileStreamError& error) {
            if (result.problem.empty())
                result.problemCode = error.code();
            result.problem += (result.problem.empty() ? "" : "; ") + std::string(error.what());
        }
    } catch (const ERunFailure& error) {
        // Both files are as they were: the step ends (or, if it cannot now, the next start's
        // recovery finds nothing to do).
        result.failure = FailureOf(error);
        if (step)
            history.EndStep(*step);
        return result;
    } catch (const std::exception& error) {
        // After the swap: the save holds the backup's bytes, and looking at it failed. The step
        // stays open for the recovery, which finishes and records the restore.
        result.failure = {TFailureKind::CloseFailed, error.what(), HandledErrorCode()};
        return result;
    }

    entry.when = std::chrono::system_clock::now();
    // A kept copy that stayed apart leaves the step open: the recovery makes it the backup.
    const THistoryResult<std::int64_t> recorded = history.Record(entry, step, !result.keptCopy.empty());
    result.recorded = recorded.ok();
    result.historyError = recorded.error();
    return result;
}

}  // namespace arcsaga
