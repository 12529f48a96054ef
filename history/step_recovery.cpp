// Finishing or taking back what an interrupted change, undo or restore left beside the save.
#include "history/step_recovery.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

#include "savefile/beside_file.h"
#include "savefile/backup_names.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "savefile/run_failure.h"

namespace arcsaga {

namespace {

constexpr std::size_t kComparePiece = 1u << 20;

bool SameFile(const TFileIdentity& a, const TFileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

std::optional<struct stat> StatIfThere(const std::string& path)
{
    if (KindOfPath(path) != TPathKind::Regular)
        return std::nullopt;
    return StatPath(path);
}

// The bytes of the record at offset of the open save; fewer where the file ends.
std::vector<std::uint8_t> RecordIn(TFileStream& save, std::int64_t offset, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    save.Seek(offset);
    bytes.resize(save.Read(bytes.data(), bytes.size()));
    return bytes;
}

// Whether two files hold the same bytes.
bool SameContent(TFileOperations& files, const std::string& a, const std::string& b)
{
    const std::unique_ptr<TFileStream> first = files.OpenStream(a, TFileStream::Mode::ReadBeside, 0600);
    const std::unique_ptr<TFileStream> second = files.OpenStream(b, TFileStream::Mode::OpenReadOnly, 0600);
    if (first->Size() != second->Size())
        return false;
    std::vector<std::uint8_t> one(kComparePiece), other(kComparePiece);
    for (;;) {
        const std::size_t got = first->Read(one.data(), one.size());
        if (second->Read(other.data(), got) != got ||
            !std::equal(one.begin(), one.begin() + got, other.begin()))
            return false;
        if (got == 0)
            return true;
    }
}

// The copy of the save as it was becomes the backup, its folder flushed; the backup's identity.
// Only a copy that passes the checks of a file beside the save is moved.
TFileIdentity MakeBackup(TFileOperations& files, const std::string& copy, const std::string& backup,
                         const struct stat& save)
{
    CheckBesideFile(LinkStatPath(copy), save, copy);
    files.Rename(copy, backup);
    files.SyncFolder(backup);
    return IdentityOf(StatPath(backup));
}

// Records the step's entry and ends the step, or ends it alone.
void End(TChangeHistory& history, TRecovery& recovery, const std::optional<TChangeEntry>& entry)
{
    if (entry) {
        const THistoryResult<std::int64_t> recorded = history.Record(*entry, recovery.step.id);
        recovery.recorded = recorded.ok();
        if (!recorded)
            recovery.problem = recorded.error();
        return;
    }
    const THistoryResult<bool> ended = history.EndStep(recovery.step.id);
    if (!ended)
        recovery.problem = ended.error();
}

// A change or an undo: judged by the record's bytes in the save, under its lock.
void RecoverRecordStep(TChangeHistory& history, TFileOperations& files, TFileStream& save,
                       TRecovery& recovery)
{
    const TPendingStep& step = recovery.step;
    const std::vector<std::uint8_t> now = RecordIn(save, step.offset, step.after.size());
    const bool copyThere = !step.copyPath.empty() && KindOfPath(step.copyPath) == TPathKind::Regular;
    if (now == step.after) {
        // Written: the copy of the save as it was becomes the backup (a change), and it is recorded.
        std::optional<TChangeEntry> entry = EntryOfStep(step, save.Stat());
        if (step.action == TChangeAction::Change) {
            entry->madeBackup = true;
            if (copyThere) {
                entry->backupFile = MakeBackup(files, step.copyPath, step.backupPath, save.Stat());
                recovery.backup = step.backupPath;
            } else if (const auto backup = StatIfThere(step.backupPath);
                       backup && step.backupFile && SameFile(IdentityOf(*backup), *step.backupFile)) {
                entry->backupFile = IdentityOf(*backup);  // it took the backup's place before the end
            } else {
                entry->madeBackup = false;  // the copy is gone: the backup there is an older one
            }
        }
        recovery.end = TRecoveryEnd::Finished;
        End(history, recovery, entry);
    } else if (now == step.before) {
        // Not written: the copy is a second copy of the save as it is, nothing is lost with it.
        if (copyThere)
            files.Remove(step.copyPath);
        recovery.end = copyThere ? TRecoveryEnd::TakenBack : TRecoveryEnd::NothingDone;
        End(history, recovery, std::nullopt);
    } else {
        // Written over since: the copy keeps the save as it was, under a name the clean-up leaves.
        if (copyThere) {
            recovery.keptCopy = KeptChangeCopyPathOf(step.path, std::chrono::system_clock::now());
            files.Rename(step.copyPath, recovery.keptCopy);
            files.SyncFolder(recovery.keptCopy);
        }
        recovery.end = TRecoveryEnd::LeftAlone;
        End(history, recovery, std::nullopt);
    }
}

// A restore: judged by which file is at the save's path, under its lock.
void RecoverRestore(TChangeHistory& history, TFileOperations& files, TFileStream& save, TRecovery& recovery)
{
    const TPendingStep& step = recovery.step;
    const struct stat saveNow = save.Stat();
    const std::optional<struct stat> kept = StatIfThere(step.copyPath);
    const bool backupThere = KindOfPath(step.backupPath) == TPathKind::Regular;
    const TFileIdentity now = IdentityOf(saveNow);

    if (step.backupFile && SameFile(now, *step.backupFile)) {
        // Swapped: the save as it was becomes the backup, unless something else is there now.
        std::optional<TFileIdentity> backup;
        if (kept && !backupThere) {
            backup = MakeBackup(files, step.copyPath, step.backupPath, saveNow);
            recovery.backup = step.backupPath;
        } else if (!kept && backupThere) {
            backup = IdentityOf(StatPath(step.backupPath));  // renamed before the end
        } else if (kept) {
            recovery.keptCopy = step.copyPath;
        }
        recovery.end = backup ? TRecoveryEnd::Finished : TRecoveryEnd::LeftAlone;
        if (step.entryId) {
            // Recorded when it ended with the kept copy apart: that entry made the backup now.
            if (backup) {
                const THistoryResult<bool> noted = history.NoteBackupMade(*step.entryId, *backup);
                if (!noted) {
                    recovery.problem = noted.error();
                    return;
                }
            }
            recovery.recorded = true;
            End(history, recovery, std::nullopt);
            return;
        }
        TChangeEntry entry = EntryOfStep(step, saveNow);
        entry.madeBackup = backup.has_value();
        entry.backupFile = backup;
        End(history, recovery, entry);
        return;
    }
    if (SameFile(now, step.file)) {
        // Not swapped: the kept name is a second name of the save, or a copy of it as it is.
        if (kept && (SameFile(IdentityOf(*kept), now) || SameContent(files, step.copyPath, step.path))) {
            files.Remove(step.copyPath);
            recovery.end = TRecoveryEnd::TakenBack;
        } else if (kept) {
            recovery.keptCopy = step.copyPath;
            recovery.end = TRecoveryEnd::LeftAlone;
        } else {
            recovery.end = TRecoveryEnd::NothingDone;
        }
        End(history, recovery, std::nullopt);
        return;
    }
    recovery.keptCopy = kept ? step.copyPath : std::string();
    recovery.end = TRecoveryEnd::LeftAlone;
    End(history, recovery, std::nullopt);
}

}  // namespace

std::vector<TRecovery> RecoverInterruptedSteps(TChangeHistory& history, TFileOperations& files)
{
    std::vector<TRecovery> recoveries;
    if (history.IsReadOnly())
        return recoveries;  // nothing could be recorded or ended: the files wait for a writable history
    const THistoryResult<std::vector<TPendingStep>> pending = history.PendingSteps();
    if (!pending)
        return recoveries;
    for (const TPendingStep& step : pending.value()) {
        TRecovery recovery;
        recovery.step = step;
        try {
            if (KindOfPath(step.path) != TPathKind::Regular) {
                // The save is gone: nothing to finish; a kept copy is named, never removed.
                if (!step.copyPath.empty() && KindOfPath(step.copyPath) == TPathKind::Regular)
                    recovery.keptCopy = step.copyPath;
                recovery.end = TRecoveryEnd::LeftAlone;
                End(history, recovery, std::nullopt);
            } else {
                const std::unique_ptr<TFileStream> save =
                    files.OpenStream(step.path, TFileStream::Mode::OpenReadWrite, 0600);
                if (step.action == TChangeAction::Restore) {
                    RecoverRestore(history, files, *save, recovery);
                } else {
                    RecoverRecordStep(history, files, *save, recovery);
                }
                save->Close();
            }
        } catch (const EFileStreamError& error) {
            if (error.code() == EWOULDBLOCK)
                continue;  // the game holds the save: tried again at the next start
            recovery.problem = error.what();
        } catch (const ERunFailure& error) {
            // A copy that is not what the step made (a link, another user's file): left alone,
            // named, and the step ends.
            recovery.problem = error.what();
            if (error.kind() == TFailureKind::BesideFileRefused) {
                recovery.end = TRecoveryEnd::LeftAlone;
                recovery.keptCopy = step.copyPath;
                End(history, recovery, std::nullopt);
            }
        } catch (const std::exception& error) {
            recovery.problem = error.what();
        }
        recoveries.push_back(std::move(recovery));
    }
    return recoveries;
}

}  // namespace arcsaga
