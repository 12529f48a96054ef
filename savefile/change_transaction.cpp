// The change transaction: the save opened and closed, backup copy, on-disk check, rename, folder
// sync, check again, write, flush, put back on failure; and the crash-safe swap of a save with
// its backup.
#include "savefile/change_transaction.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <stdexcept>

#include "savefile/background_copy.h"
#include "savefile/beside_file.h"
#include "savefile/in_use_check.h"
#include "savefile/backup_names.h"
#include "savefile/file_paths.h"

namespace arcsaga {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameAttempts = 16;

// Whether a failed fchmod or fchown says only that the file system keeps no such attribute
// (FAT through FUSE reports "not implemented"), or that this user may not give it.
bool FileSystemCannot(const EFileStreamError& error)
{
    return error.code() == EPERM || error.code() == ENOSYS || error.code() == EOPNOTSUPP;
}

// Whether a failed link means only that the file system cannot give a file a second name.
bool CannotLink(const EFileStreamError& error)
{
    return error.code() == EPERM || error.code() == EOPNOTSUPP || error.code() == ENOSYS ||
           error.code() == EMLINK || error.code() == EXDEV;
}

// Gives a file the save's owner and group and then its permission bits, each as far as the file
// system and the user's rights allow: a user who may not give the owner (another user's
// group-shared save) still gives the group, when he is in it.
void TakeOwnerAndPermissions(TFileStream& file, const struct stat& save)
{
    const struct stat made = file.Stat();
    if (made.st_uid != save.st_uid || made.st_gid != save.st_gid) {
        try {
            file.SetOwner(save.st_uid, save.st_gid);
        } catch (const EFileStreamError& error) {
            if (!FileSystemCannot(error))
                throw;
            try {
                file.SetOwner(static_cast<uid_t>(-1), save.st_gid);
            } catch (const EFileStreamError& groupError) {
                if (!FileSystemCannot(groupError))
                    throw;
            }
        }
    }
    try {
        file.SetPermissions(save.st_mode & kPermissionBits);
    } catch (const EFileStreamError& error) {
        if (!FileSystemCannot(error))
            throw;
    }
}

// Opens a new file beside the backup under a name no other file has.
std::unique_ptr<TFileStream> CreateTemp(const std::string& backupPath, TFileOperations& files,
                                        std::string& tempPath)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 1;; ++attempt) {
        tempPath = backupPath + ".tmp" + std::to_string(random() % 1000000000u);
        try {
            return files.OpenStream(tempPath, TFileStream::Mode::CreateNew, 0600);
        } catch (const EFileStreamError& error) {
            if (error.code() != EEXIST || attempt == kTempNameAttempts) {
                tempPath.clear();
                throw;
            }
        }
    }
}

// The record's bytes in place, on the disk before it returns. They neither lengthen the save nor
// move it: the data flush alone makes them last, without a second journal commit for the new
// modification time (the folder's flush after the rename of the backup takes that along).
void WriteAt(TFileStream& save, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    save.Seek(offset);
    save.Write(bytes.data(), bytes.size());
    save.FlushData();
}

void CheckRecord(const std::vector<std::uint8_t>& current, const std::vector<std::uint8_t>& replacement,
                 std::int64_t offset, const struct stat& whenRead)
{
    if (current.size() != replacement.size() || offset < 0 ||
        offset + static_cast<std::int64_t>(current.size()) > static_cast<std::int64_t>(whenRead.st_size)) {
        throw std::invalid_argument("a record write needs two records of one length inside the file");
    }
}

// Runs a step whose failures are of one kind.
template <typename Step>
void As(TFailureKind kind, Step step)
{
    try {
        step();
    } catch (const ERunFailure&) {
        throw;
    } catch (const std::exception& error) {
        throw ERunFailure(kind, error.what());
    }
}

}  // namespace

std::unique_ptr<TChangeTransaction> TChangeTransaction::Open(const TSaveIdentity& save,
                                                             TFileOperations& files)
{
    std::unique_ptr<TFileStream> stream;
    try {
        // A path that names nothing now is resolved again, for the reason.
        const std::string path = save.found ? save.realPath : RealPathOf(save.chosenPath);
        RemoveLeftoverBackupTemps(path);
        stream = files.OpenStream(path, TFileStream::Mode::OpenReadWrite, 0600);
    } catch (const EFileStreamError& error) {
        throw ERunFailure(KindOfOpenError(error.code()), error.what());
    }
    const struct stat whenRead = stream->Stat();
    std::unique_ptr<TChangeTransaction> transaction(
        new TChangeTransaction(std::move(stream), whenRead, files));
    files.Reached(TChangeStep::Opened);
    return transaction;
}

TChangeTransaction::TChangeTransaction(std::unique_ptr<TFileStream> save, const struct stat& whenRead,
                                       TFileOperations& files)
    : save_(std::move(save)), openWatch_(*save_), whenRead_(whenRead), files_(files)
{
}

void TChangeTransaction::RefuseIfInUse()
{
    // What the watch was told is taken before the look, so that an open during the look is
    // either seen by it or told at the next.
    const bool opened = openWatch_.OpenedSinceAsked();
    if (nobodyWriting_ && !opened)
        return;
    nobodyWriting_ = false;
    RefuseIfWrittenElsewhere(save_->path(), whenRead_);
    nobodyWriting_ = true;
}

TChangeTransaction::~TChangeTransaction() = default;

struct stat TChangeTransaction::OpenBackup()
{
    const std::string path = BackupPathOf(save_->path());
    try {
        backup_ = files_.OpenStream(path, TFileStream::Mode::OpenBeside, 0600);
    } catch (const EFileStreamError& error) {
        if (error.code() == ELOOP)
            throw ERunFailure(TFailureKind::BesideFileRefused, error.what());  // a link: left alone
        throw ERunFailure(KindOfOpenError(error.code()), error.what());
    }
    // What is renamed over the save and given its owner and mode is this file, never a link's
    // target or another user's file.
    CheckBesideFile(*backup_, whenRead_);
    return backup_->Stat();
}

void TChangeTransaction::Close()
{
    std::string problems;
    int code = 0;
    for (TFileStream* stream : {backup_.get(), save_.get()}) {
        if (stream == nullptr)
            continue;
        try {
            stream->Close();
        } catch (const EFileStreamError& error) {
            if (problems.empty())
                code = error.code();
            problems += (problems.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    if (!problems.empty())
        throw EFileStreamError(problems, code);
}

void TChangeTransaction::Check(std::int64_t offset, const std::vector<std::uint8_t>& expected)
{
    struct stat now {};
    As(TFailureKind::ReadFailed, [&] { now = save_->Stat(); });
    RefuseIfInUse();
    if (now.st_size != whenRead_.st_size || now.st_mtim.tv_sec != whenRead_.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != whenRead_.st_mtim.tv_nsec) {
        throw ERunFailure(TFailureKind::ChangedOnDisk,
                          "\"" + save_->path() + "\" was modified since it was read");
    }
    struct stat named {};
    try {
        named = StatPath(save_->path());
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk, error.what());  // gone from its path
    }
    if (named.st_dev != now.st_dev || named.st_ino != now.st_ino) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk,
                          "\"" + save_->path() + "\" was replaced since it was read");
    }
    if (expected.empty())
        return;
    std::vector<std::uint8_t> onDisk(expected.size());
    std::size_t got = 0;
    As(TFailureKind::ReadFailed, [&] {
        save_->Seek(offset);
        got = save_->Read(onDisk.data(), onDisk.size());
    });
    if (got != onDisk.size() || onDisk != expected) {
        throw ERunFailure(TFailureKind::ChangedOnDisk,
                          "the record in \"" + save_->path() + "\" changed since it was read");
    }
}

void TChangeTransaction::Discard(const std::string& path)
{
    // The failure that led here is what gets reported; a temporary file that cannot be removed
    // either is left (the next run removes it) rather than hiding that cause.
    if (path.empty())
        return;
    try {
        files_.Remove(path);
    } catch (const std::exception&) {
    }
}

bool TChangeTransaction::CopySave(std::string& tempPath, struct stat& made)
{
    std::unique_ptr<TFileStream> temp;
    bool copied = false;
    try {
        temp = CreateTemp(BackupPathOf(save_->path()), files_, tempPath);
        TakeOwnerAndPermissions(*temp, whenRead_);
        const std::int64_t size = save_->Size();
        // The copy and its flush, which on a large save or a slow disk take long, run where
        // they hold nothing up, unless the copy is of one piece or nobody waits on its progress.
        const auto copyAndFlush = [&](const TCopyProgress& progress) {
            if (!temp->CopyFrom(*save_, size, progress))
                return false;
            temp->Flush();
            return true;
        };
        copied = progress_ && size >= kBackgroundCopyFrom ? CopyInBackground(copyAndFlush, size, progress_)
                                                          : copyAndFlush(progress_);
        if (copied) {
            made = temp->Stat();
            temp->Close();
        }
    } catch (const std::exception& error) {
        temp.reset();
        Discard(tempPath);
        throw ERunFailure(TFailureKind::BackupFailed, error.what());
    }
    if (!copied) {
        temp.reset();
        Discard(tempPath);
    }
    return copied;
}

void TChangeTransaction::Write(std::int64_t offset, const std::vector<std::uint8_t>& current,
                               const std::vector<std::uint8_t>& replacement)
{
    try {
        WriteAt(*save_, offset, replacement);
    } catch (const std::exception& error) {
        // The record's own bytes go back, so that the save is as it was, not half written.
        std::string back = "the original record was written back";
        TFailureKind kind = TFailureKind::WriteRestored;
        try {
            WriteAt(*save_, offset, current);
        } catch (const std::exception& backError) {
            back = std::string("writing the original record back failed too (") + backError.what() + ")";
            kind = TFailureKind::WriteNotRestored;
        }
        throw ERunFailure(kind, std::string(error.what()) + "; " + back);
    }
    files_.Reached(TChangeStep::RecordWritten);
}

void TChangeTransaction::KeepCopyAndFail(const std::string& tempPath, const ERunFailure& failure)
{
    std::string kept = KeptChangeCopyPathOf(save_->path(), std::chrono::system_clock::now());
    std::string how;
    try {
        files_.Rename(tempPath, kept);
        files_.SyncFolder(kept);
    } catch (const std::exception& error) {
        // Not renamed: the copy is still whole under its temporary name, which the message names.
        if (KindOfPath(kept) != TPathKind::Regular)
            kept = tempPath;
        how = std::string("; keeping the copy of the save as it was failed too (") + error.what() + ")";
    }
    throw ERunFailure(failure.kind(), std::string(failure.what()) + how, failure.code()).WithKeptCopy(kept);
}

std::optional<TChangeEnd> TChangeTransaction::ChangeRecord(std::int64_t offset,
                                                           const std::vector<std::uint8_t>& current,
                                                           const std::vector<std::uint8_t>& replacement)
{
    if (!Change(offset, current, replacement))
        return std::nullopt;
    TChangeEnd end;
    end.problem = problem_;
    // The change is written: a file that cannot be looked at now is only known less.
    try {
        end.save = save_->Stat();
        end.backup = StatPath(BackupPathOf(save_->path()));
    } catch (const EFileStreamError&) {
    }
    return end;
}

bool TChangeTransaction::Change(std::int64_t offset, const std::vector<std::uint8_t>& current,
                                const std::vector<std::uint8_t>& replacement)
{
    CheckRecord(current, replacement, offset, whenRead_);
    problem_ = {};
    if (replacement == current)
        return true;

    const std::string backupPath = BackupPathOf(save_->path());
    std::string tempPath;
    struct stat made {};
    if (!CopySave(tempPath, made))
        return false;
    files_.Reached(TChangeStep::BackupCopied);
    // The older backup stays until the record's new bytes are on disk: a change that fails up to
    // then leaves it as it was.
    try {
        Check(offset, current);
        if (beforeWrite_)
            beforeWrite_(tempPath, made);
        Write(offset, current, replacement);
    } catch (const ERunFailure& failure) {
        if (failure.kind() == TFailureKind::WriteNotRestored)
            KeepCopyAndFail(tempPath, failure);
        Discard(tempPath);
        throw;
    } catch (...) {
        Discard(tempPath);
        throw;
    }
    // Now the copy of the save as it was becomes the backup; without it the change is taken back.
    // Only the copy made here is moved: a file put under its name since is left where it is.
    bool replaced = false;
    try {
        try {
            CheckStillAt(tempPath, made);
        } catch (const ERunFailure&) {
            replaced = true;
            throw;
        }
        files_.Rename(tempPath, backupPath);
    } catch (const std::exception& error) {
        const int code = replaced ? ESTALE : HandledErrorCode();
        try {
            WriteAt(*save_, offset, current);
        } catch (const std::exception& backError) {
            KeepCopyAndFail(tempPath, ERunFailure(TFailureKind::WriteNotRestored,
                                                  std::string(error.what()) +
                                                      "; writing the original record back failed (" +
                                                      backError.what() + ")",
                                                  code));
        }
        if (!replaced)
            Discard(tempPath);
        throw ERunFailure(replaced ? TFailureKind::BesideFileRefused : TFailureKind::BackupFailed,
                          std::string(error.what()) + "; the original record was written back", code);
    }
    try {
        files_.SyncFolder(backupPath);
    } catch (const std::exception& error) {
        problem_ = {TFailureKind::BackupFailed, error.what(), HandledErrorCode()};
        return true;
    }
    files_.Reached(TChangeStep::BackupInPlace);
    return true;
}

struct stat TChangeTransaction::UndoRecord(std::int64_t offset, const std::vector<std::uint8_t>& current,
                                           const std::vector<std::uint8_t>& replacement)
{
    CheckRecord(current, replacement, offset, whenRead_);
    if (replacement != current) {
        Check(offset, current);
        Write(offset, current, replacement);
    }
    return save_->Stat();
}

TRestoreEnd TChangeTransaction::SwapWithBackup(const std::string& keptCopy)
{
    if (!backup_)
        throw std::logic_error("a restore needs the backup opened first");
    TRestoreEnd end = Swap(keptCopy);
    end.save = StatPath(save_->path());
    return end;
}

TRestoreEnd TChangeTransaction::Swap(const std::string& keptCopy)
{
    TFileStream& backup = *backup_;
    const std::string& savePath = save_->path();
    const std::string& backupPath = backup.path();
    Check(0, {});

    // 1. The save as it is now gets a name of its own: a second link to it, or a flushed copy.
    struct stat kept = whenRead_;  // the file under keptCopy: the save's own, or its copy
    try {
        files_.Link(savePath, keptCopy);
    } catch (const EFileStreamError& error) {
        if (!CannotLink(error))
            throw ERunFailure(TFailureKind::BackupFailed, error.what());
        std::string tempPath;
        if (!CopySave(tempPath, kept))
            throw ERunFailure(TFailureKind::BackupFailed, "the copy of \"" + savePath + "\" was stopped");
        try {
            files_.Rename(tempPath, keptCopy);
        } catch (const std::exception& renameError) {
            Discard(tempPath);
            throw ERunFailure(TFailureKind::BackupFailed, renameError.what());
        }
    }
    // Up to the swap, the kept name is a second name of what the save holds: removed on failure.
    try {
        As(TFailureKind::BackupFailed, [&] { files_.SyncFolder(keptCopy); });
        files_.Reached(TChangeStep::KeptCopyMade);
        Check(0, {});
        // 3. The backup will be the save: it takes the save's owner and mode, and is on disk.
        As(TFailureKind::BackupFailed, [&] {
            TakeOwnerAndPermissions(backup, whenRead_);
            backup.Flush();
        });
        Check(0, {});
        // 4. The swap itself, one rename: the save is whole before it and whole after it. Only the
        // backup checked and opened is moved over the save.
        CheckStillAt(backupPath, backup.Stat());
        As(TFailureKind::WriteRestored, [&] { files_.Rename(backupPath, savePath); });
    } catch (...) {
        Discard(keptCopy);
        throw;
    }
    TRestoreEnd end;
    // Each later step is tried even when one before it failed: every one of them leaves both
    // states whole, and each failure is told.
    const auto note = [&end](const std::exception& error) {
        if (end.problem.empty()) {
            end.problem = error.what();
            end.code = HandledErrorCode();
        } else {
            end.problem += std::string("; ") + error.what();
        }
    };
    try {
        files_.SyncFolder(savePath);
    } catch (const std::exception& error) {
        note(error);
    }
    files_.Reached(TChangeStep::Swapped);
    // 5. The save as it was becomes the backup, so that a second restore takes this one back.
    try {
        CheckStillAt(keptCopy, kept);
        files_.Rename(keptCopy, backupPath);
    } catch (const std::exception& error) {
        note(error);
        end.keptCopy = keptCopy;
        return end;
    }
    try {
        files_.SyncFolder(backupPath);
    } catch (const std::exception& error) {
        note(error);
        return end;
    }
    files_.Reached(TChangeStep::BackupReplaced);
    return end;
}

}  // namespace arcsaga
