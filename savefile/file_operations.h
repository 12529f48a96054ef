// The file-system operations of a change, an undo and a restore behind one seam: the real ones
// unless overridden.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

#include "savefile/file_stream.h"

namespace arcsaga {

// The moments of a change transaction, in the order they can come; told to Reached.
enum class TChangeStep {
    Opened,          // the save is open and locked, and its state taken (every kind of change)
    BackupCopied,    // the copy of the save that becomes its backup is made and flushed
    RecordWritten,   // the record's new bytes are written and flushed
    BackupInPlace,   // a change: the copy is the backup now, its folder flushed
    KeptCopyMade,    // a restore: the save as it is now has a second name of its own, flushed
    Swapped,         // a restore: the backup is the save now, the folder flushed
    BackupReplaced,  // a restore: the save as it was is the backup now, the folder flushed
};

// Tests override these to record the order of the operations, to inject faults a real disk
// cannot be made to show, or to act at a moment; everything else uses them as they are.
class TFileOperations {
public:
    virtual ~TFileOperations() = default;

    // Opens a file (the save file, its backup, a temporary copy).
    virtual std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions);
    // Renames a file, replacing any file at `to` atomically.
    virtual void Rename(const std::string& from, const std::string& to);
    // Gives a file a second name (a hard link); fails where the file system has no links.
    virtual void Link(const std::string& from, const std::string& to);
    // Removes a file the transaction made and no longer needs.
    virtual void Remove(const std::string& path);
    // Flushes the folder holding path, so that a rename in it is on disk.
    virtual void SyncFolder(const std::string& path);
    // Told when a transaction has reached a step; does nothing.
    virtual void Reached(TChangeStep step);
};

// The real operations, for callers that have no seam of their own.
TFileOperations& RealFileOperations();

}  // namespace arcsaga
