// The checked, backed-up, undoable in-place write of a patched save image.
#include "patch/safe_write.h"

#include <cerrno>
#include <random>

namespace arcsaga {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameAttempts = 16;

void CheckUnchanged(TFileStream& save, const struct stat& whenRead, const TPatchedImage& patched) {
    const struct stat now = save.Stat();
    if (now.st_size != whenRead.st_size || now.st_mtim.tv_sec != whenRead.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != whenRead.st_mtim.tv_nsec) {
        throw ERunFailure(TFailureKind::ChangedOnDisk, "\"" + save.path() + "\" was modified since it was read");
    }
    struct stat named {};
    try {
        named = StatPath(save.path());
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk, error.what());  // gone from its path
    }
    if (named.st_dev != now.st_dev || named.st_ino != now.st_ino) {
        throw ERunFailure(TFailureKind::ReplacedOnDisk, "\"" + save.path() + "\" was replaced since it was read");
    }
    std::vector<std::uint8_t> onDisk(patched.originalRecord.size());
    std::size_t got = 0;
    try {
        save.Seek(static_cast<std::int64_t>(patched.recordPos));
        got = save.Read(onDisk.data(), onDisk.size());
    } catch (const EFileStreamError& error) {
        throw ERunFailure(TFailureKind::ReadFailed, error.what());
    }
    if (got != onDisk.size() || onDisk != patched.originalRecord) {
        throw ERunFailure(TFailureKind::ChangedOnDisk, "the record in \"" + save.path() + "\" changed since it was read");
    }
}

// Writes the file's original bytes: the image around the record, and the record as it was.
void WriteOriginal(TFileStream& out, const TPatchedImage& patched) {
    const std::size_t end = patched.recordPos + patched.originalRecord.size();
    out.Write(patched.image, patched.recordPos);
    out.Write(patched.originalRecord.data(), patched.originalRecord.size());
    out.Write(patched.image + end, patched.size - end);
}

// Opens a new file beside the backup under a name no other file has.
std::unique_ptr<TFileStream> CreateTemp(const std::string& backupPath, mode_t permissions,
                                        const TStreamOpener& open, std::string& tempPath) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 1;; ++attempt) {
        tempPath = backupPath + ".tmp" + std::to_string(random() % 1000000000u);
        try {
            return open(tempPath, TFileStream::Mode::CreateNew, permissions);
        } catch (const EFileStreamError& error) {
            if (error.code() != EEXIST || attempt == kTempNameAttempts) throw;
        }
    }
}

void WriteBackup(const std::string& savePath, mode_t permissions, const TPatchedImage& patched,
                 const TStreamOpener& open) {
    const std::string backupPath = BackupPathOf(savePath);
    std::string tempPath;
    std::unique_ptr<TFileStream> temp = CreateTemp(backupPath, permissions, open, tempPath);
    try {
        WriteOriginal(*temp, patched);
        temp->Flush();
        temp->Close();
        // An older backup is replaced only now that the new one is complete on disk.
        RenameFile(tempPath, backupPath);
    } catch (...) {
        temp.reset();
        // The backup failed and that failure is what gets reported; a half-written temporary
        // file that cannot be removed either is left for the user rather than hiding the cause.
        try {
            RemoveFile(tempPath);
        } catch (const EFileStreamError&) {
        }
        throw;
    }
    SyncFolderOf(backupPath);
}

void WriteImage(TFileStream& save, const std::uint8_t* image, std::size_t size) {
    save.Seek(0);
    save.Write(image, size);
    save.Flush();
}

}  // namespace

std::string BackupPathOf(const std::string& savePath) { return savePath + ".bak"; }

void WriteBackSafely(TFileStream& save, const struct stat& whenRead, const TPatchedImage& patched,
                     const TStreamOpener& open) {
    CheckUnchanged(save, whenRead, patched);
    try {
        WriteBackup(save.path(), whenRead.st_mode & kPermissionBits, patched, open);
    } catch (const std::exception& error) {
        throw ERunFailure(TFailureKind::BackupFailed, error.what());
    }
    try {
        WriteImage(save, patched.image, patched.size);
    } catch (const std::exception& error) {
        // Put the original bytes back in place, so that the save is as it was, not half written.
        std::string undo = "the original was written back";
        TFailureKind kind = TFailureKind::WriteRestored;
        try {
            save.Seek(0);
            WriteOriginal(save, patched);
            save.Flush();
        } catch (const std::exception& undoError) {
            undo = std::string("writing the original back failed too (") + undoError.what() +
                   "); it is in \"" + BackupPathOf(save.path()) + "\"";
            kind = TFailureKind::WriteNotRestored;
        }
        throw ERunFailure(kind, std::string(error.what()) + "; " + undo);
    }
}

}  // namespace arcsaga
