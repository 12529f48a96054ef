// Whether a recorded change can still be undone, judged from what is on disk now; no I/O here.
#pragma once

#include <cstdint>
#include <vector>

#include "history/change_entry.h"

namespace arcsaga {

enum class TUndoEligibility {
    CanUndo,           // the record still holds the bytes the entry wrote
    RecordRewritten,   // the game has rewritten that record since (or the file ends before it)
    FileGone,          // nothing, or no regular file, is at the path now
    OtherFile,         // the file at that path is another one (device or inode differ)
    NotARecordChange,  // a restore: it is taken back by restoring again, not by an undo
};

// What the caller found at the entry's path. The caller does the reading: the undo itself must
// read the record again under the save's exclusive lock (TFileStream::Mode::OpenReadWrite) just
// before its write and check once more, and a listing may read without taking that lock.
struct TFileNow {
    bool regularFile = false;         // the path exists and names a regular file, links followed
    TFileIdentity file;               // its stat; the size is not compared (the game may grow it)
    std::vector<std::uint8_t> bytes;  // at the entry's offset, its length or fewer where the file ends
};

// Checked in this order: restore, gone, another file, rewritten. An undo entry is judged like a
// change, so an undo can itself be undone.
TUndoEligibility CheckUndo(const TChangeEntry& entry, const TFileNow& now);

}  // namespace arcsaga
