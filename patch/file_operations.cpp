// The real file-system operations of a safe write.
#include "patch/file_operations.h"

namespace arcsaga {

// Each operation forwards straight to the platform layer and adds no state or error handling of
// its own, so whatever the platform call throws reaches the caller unchanged.
std::unique_ptr<TFileStream> TFileOperations::OpenStream(const std::string& path, TFileStream::Mode mode,
                                                         mode_t permissions)
{
    return std::make_unique<TFileStream>(path, mode, permissions);
}

void TFileOperations::Rename(const std::string& from, const std::string& to)
{
    RenameFile(from, to);
}

void TFileOperations::SyncFolder(const std::string& path)
{
    SyncFolderOf(path);
}

}  // namespace arcsaga
