// The backed-up, checked, record-only in-place write, and the clean-up of killed runs' copies.
#include "patch/safe_write.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <stdexcept>

namespace arcsaga {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameAttempts = 16;

// Whether a failed fchmod or fchown says only that the file system keeps no such attribute
// (FAT through FUSE reports "not implemented"); the backup then keeps what the file system gives.
bool FileSystemCannot(const EFileStreamError& error)
{
    return error.code() == EPERM || error.code() == ENOSYS || error.code() == EOPNOTSUPP;
}

void CheckUnchanged(TFileStream& save, const struct stat& whenRead, std::int64_t offset,
                    const std::vector<std::uint8_t>& current)
{
    const struct stat now = save.Stat();
    if (now.st_size != whenRead.st_size || now.st_mtim.tv_sec != whenRead.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != whenRead.st_mtim.tv_nsec) {
        throw ERunFailure(TFailureKind::ChangedOnDisk,
                          "\"" + save.path() + "\" was modified since it was read");
    }
    struct stat named {};
    try {
        named = StatPath(save.path());
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk, error.what());  // gone from its path
    }
    if (named.st_dev != now.st_dev || named.st_ino != now.st_ino) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk,
                          "\"" + save.path() + "\" was replaced since it was read");
    }
    std::vector<std::uint8_t> onDisk(current.size());
    std::size_t got = 0;
    try {
        save.Seek(offset);
        got = save.Read(onDisk.data(), onDisk.size());
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReadFailed, error.what());
    }
    if (got != onDisk.size() || onDisk != current) {
        throw ERunFailure(TFailureKind::ChangedOnDisk,
                          "the record in \"" + save.path() + "\" changed since it was read");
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
            if (error.code() != EEXIST || attempt == kTempNameAttempts)
                throw;
        }
    }
}

// Gives the copy the save's owner and group (which only root can give another user's file) and
// then its permission bits, each as far as the file system keeps them.
void TakeOwnerAndPermissions(TFileStream& copy, const struct stat& whenRead)
{
    const struct stat made = copy.Stat();
    if (made.st_uid != whenRead.st_uid || made.st_gid != whenRead.st_gid) {
        try {
            copy.SetOwner(whenRead.st_uid, whenRead.st_gid);
        } catch (const EFileStreamError& error) {
            if (!FileSystemCannot(error))
                throw;
        }
    }
    try {
        copy.SetPermissions(whenRead.st_mode & kPermissionBits);
    } catch (const EFileStreamError& error) {
        if (!FileSystemCannot(error))
            throw;
    }
}

// Closes and removes a temporary copy that will not become the backup. The failure that led
// here is what gets reported; a copy that cannot be removed either is left for the user rather
// than hiding that cause (the next run removes it).
void Discard(std::unique_ptr<TFileStream>& temp, const std::string& tempPath)
{
    temp.reset();
    if (tempPath.empty())
        return;
    try {
        RemoveFile(tempPath);
    } catch (const EFileStreamError&) {
    }
}

void WriteAt(TFileStream& save, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    save.Seek(offset);
    save.Write(bytes.data(), bytes.size());
    save.Flush();
}

}  // namespace

std::string BackupPathOf(const std::string& savePath)
{
    return savePath + ".bak";
}

bool IsBackupTempName(const std::string& saveName, const std::string& name)
{
    const std::string prefix = BackupPathOf(saveName) + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::size_t RemoveLeftoverBackupTemps(const std::string& savePath)
{
    const std::string folder = FolderOf(savePath);
    const std::string saveName = NameOf(savePath);
    std::vector<std::string> names;
    try {
        names = NamesInFolder(folder);
    } catch (const EFileStreamError&) {
        return 0;  // a folder that cannot be listed holds nothing this run could remove
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (!IsBackupTempName(saveName, name))
            continue;
        try {
            if (RemoveUnlessLocked(folder + "/" + name))
                ++removed;
        } catch (const EFileStreamError&) {
            // left where it is, as the comment of the declaration says
        }
    }
    return removed;
}

std::unique_ptr<TFileStream> MakeBackupCopy(const TFileStream& save, const struct stat& whenRead,
                                            TFileOperations& files, std::string& tempPath)
{
    std::unique_ptr<TFileStream> temp;
    try {
        temp = CreateTemp(BackupPathOf(save.path()), files, tempPath);
        TakeOwnerAndPermissions(*temp, whenRead);
        temp->CopyFrom(save, save.Size());
        temp->Flush();
    } catch (const std::exception& error) {
        Discard(temp, tempPath);
        throw ERunFailure(TFailureKind::BackupFailed, error.what());
    }
    return temp;
}

void WriteRecordSafely(TFileStream& save, const struct stat& whenRead, std::int64_t offset,
                       const std::vector<std::uint8_t>& current, const std::vector<std::uint8_t>& replacement,
                       TFileOperations& files)
{
    if (current.size() != replacement.size() || offset < 0 ||
        offset + static_cast<std::int64_t>(current.size()) > static_cast<std::int64_t>(whenRead.st_size)) {
        throw std::invalid_argument("a safe write needs two records of one length inside the file");
    }
    if (replacement == current)
        return;

    const std::string backupPath = BackupPathOf(save.path());
    std::string tempPath;
    std::unique_ptr<TFileStream> temp = MakeBackupCopy(save, whenRead, files, tempPath);
    temp->Close();
    // Checked before the rename, so that a change seen now never replaces an older backup.
    try {
        CheckUnchanged(save, whenRead, offset, current);
    } catch (...) {
        Discard(temp, tempPath);
        throw;
    }
    try {
        files.Rename(tempPath, backupPath);
    } catch (const std::exception& error) {
        Discard(temp, tempPath);
        throw ERunFailure(TFailureKind::BackupFailed, error.what());
    }
    try {
        files.SyncFolder(backupPath);
    } catch (const std::exception& error) {
        throw ERunFailure(TFailureKind::BackupFailed, error.what());
    }
    CheckUnchanged(save, whenRead, offset, current);

    try {
        WriteAt(save, offset, replacement);
    } catch (const std::exception& error) {
        // Put the record's original bytes back, so that the save is as it was, not half written.
        std::string undo = "the original record was written back";
        TFailureKind kind = TFailureKind::WriteRestored;
        try {
            WriteAt(save, offset, current);
        } catch (const std::exception& undoError) {
            undo = std::string("writing the original record back failed too (") + undoError.what() +
                   "); the file as it was is in \"" + backupPath + "\"";
            kind = TFailureKind::WriteNotRestored;
        }
        throw ERunFailure(kind, std::string(error.what()) + "; " + undo);
    }
}

}  // namespace arcsaga
