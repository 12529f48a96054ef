// The real file-system operations of a change transaction.
#include "savefile/file_operations.h"

#include "savefile/file_paths.h"

namespace arcsaga {

// Forwards the operations of a change to the file stream and the path functions, whose
// EFileStreamError passes through to the caller. Reached is an empty hook for overrides.
std::unique_ptr<TFileStream> TFileOperations::OpenStream(const std::string& path, TFileStream::Mode mode,
                                                         mode_t permissions)
{
    return std::make_unique<TFileStream>(path, mode, permissions);
}

void TFileOperations::Rename(const std::string& from, const std::string& to)
{
    RenameFile(from, to);
}

void TFileOperations::Link(const std::string& from, const std::string& to)
{
    LinkFile(from, to);
}

void TFileOperations::Remove(const std::string& path)
{
    RemoveFile(path);
}

void TFileOperations::SyncFolder(const std::string& path)
{
    SyncFolderOf(path);
}

void TFileOperations::Reached(TChangeStep) {}

TFileOperations& RealFileOperations()
{
    // Built on the first call and shared from then on; the class holds no data of its own.
    static TFileOperations real;
    return real;
}

}  // namespace arcsaga
