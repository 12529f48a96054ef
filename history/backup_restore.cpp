// The restore of a save from its backup: the two files' bytes change places, in place.
#include "history/history_operations.h"
#include "patch/file_operations.h"
#include "patch/safe_write.h"
#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

namespace {

// The real file a path names, or the path itself when it names nothing.
std::string RealOrGiven(const std::string& path)
{
    try {
        return RealPathOf(path);
    } catch (const EFileStreamError&) {
        return path;
    }
}

// Makes the open file `to` hold what `from` holds, in place (its inode stays), holes kept.
void Overwrite(TFileStream& to, const TFileStream& from, std::int64_t size)
{
    to.Truncate(0);
    to.CopyFrom(from, size);
    to.Truncate(size);
    to.Flush();
}

}  // namespace

std::optional<TBackupInfo> BackupOf(const std::string& savePath)
{
    const std::string path = BackupPathOf(RealOrGiven(savePath));
    if (KindOfPath(path) != TPathKind::Regular)
        return std::nullopt;
    const struct stat st = StatPath(path);
    TBackupInfo info;
    info.path = path;
    info.size = static_cast<std::int64_t>(st.st_size);
    info.modified =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return info;
}

TOperationResult RestoreFromBackup(TChangeHistory& history, const std::string& savePath)
{
    TOperationResult result;
    const std::string real = RealOrGiven(savePath);
    const std::string backupPath = BackupPathOf(real);
    TChangeEntry entry;
    try {
        if (KindOfPath(backupPath) != TPathKind::Regular)
            throw ERunFailure(TFailureKind::OpenFailed, "there is no backup \"" + backupPath + "\"");
        RemoveLeftoverBackupTemps(real);
        std::unique_ptr<TFileStream> save;
        std::unique_ptr<TFileStream> backup;
        try {
            save = std::make_unique<TFileStream>(real, TFileStream::Mode::OpenReadWrite);
            backup = std::make_unique<TFileStream>(backupPath, TFileStream::Mode::OpenReadWrite);
        } catch (const EFileStreamError& error) {
            throw ERunFailure(KindOfOpenError(error.code()), error.what());
        }
        const struct stat whenOpened = save->Stat();
        const std::int64_t saveSize = whenOpened.st_size;

        // 1. What the save holds now goes to a new file beside the backup, flushed.
        TFileOperations files;
        std::string tempPath;
        std::unique_ptr<TFileStream> former = MakeBackupCopy(*save, whenOpened, files, tempPath);
        // 2. The backup's bytes go into the save, in place; a failure puts the save's own back.
        try {
            Overwrite(*save, *backup, backup->Size());
        } catch (const std::exception& error) {
            try {
                Overwrite(*save, *former, saveSize);
            } catch (const std::exception& undoError) {
                throw ERunFailure(TFailureKind::WriteNotRestored,
                                  std::string(error.what()) + "; putting the save back failed too (" +
                                      undoError.what() + "); its bytes are in \"" + tempPath + "\"");
            }
            former.reset();
            RemoveFile(tempPath);
            throw ERunFailure(TFailureKind::WriteRestored, error.what());
        }
        // 3. The save's former bytes become the backup, so a second restore takes this one back.
        former->Close();
        backup.reset();
        files.Rename(tempPath, backupPath);
        files.SyncFolder(backupPath);
        entry.file = IdentityOf(save->Stat());
        save->Close();
    } catch (const ERunFailure& error) {
        result.failure = {error.kind(), error.what()};
        return result;
    } catch (const std::exception& error) {
        // The save holds the backup's bytes; the backup could not take the save's former ones.
        result.failure = {TFailureKind::WriteNotRestored, error.what()};
        return result;
    }

    entry.when = std::chrono::system_clock::now();
    entry.path = real;
    entry.kind = "file";
    entry.action = TChangeAction::Restore;
    const THistoryResult<std::int64_t> recorded = history.Record(entry);
    result.recorded = recorded.ok();
    result.historyError = recorded.error();
    return result;
}

}  // namespace arcsaga
