// The file-system operations of a safe write behind one seam: the real ones unless overridden.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

// Tests override these to record the order of the operations or to inject faults a real disk
// cannot be made to show; everything else uses them as they are.
class TFileOperations {
public:
    virtual ~TFileOperations() = default;

    // Opens a file (the save file, a backup's temporary file).
    virtual std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions);
    // Renames a file, replacing any file at `to` atomically.
    virtual void Rename(const std::string& from, const std::string& to);
    // Flushes the folder holding path, so that a rename in it is on disk.
    virtual void SyncFolder(const std::string& path);
};

}  // namespace arcsaga
