// Whether a recorded change can still be undone, judged from what is on disk now; no I/O here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/change_entry.h"

namespace arcsaga {

enum class TUndoEligibility {
    CanUndo,           // the file at the save's real path holds, at the offset, the bytes written
    RecordRewritten,   // those bytes differ now (the game, an undo or a restore wrote there since)
    FileGone,          // nothing, no regular file, or an unreadable one is at the path now
    FileTooShort,      // the file ends before the record's end
    NotARecordChange,  // a restore: it is taken back by restoring again, not by an undo
};

// What the caller found at the entry's real path. The caller does the reading: the undo itself
// reads the record again under the save's exclusive lock just before its write and checks once
// more, and a listing may read without taking that lock.
struct TFileNow {
    bool regularFile = false;  // the path names a readable regular file, links followed
    TFileIdentity file;        // its device, inode and size
    std::int64_t modifiedNs = 0;
    std::vector<std::uint8_t> bytes;  // at the entry's offset, its length or fewer where the file ends
};

struct TUndoCheck {
    TUndoEligibility eligibility = TUndoEligibility::FileGone;
    // The file was saved again since the entry: another file is at the path (games save by
    // writing a new file and renaming it), or its modification time is later.
    bool savedAgain = false;
};

// Judged by the record's bytes alone, whatever the file's inode, size or time: checked in this
// order: restore, gone, too short, rewritten. An undo entry is judged like a change, so an undo
// can itself be undone.
TUndoCheck CheckUndo(const TChangeEntry& entry, const TFileNow& now);

}  // namespace arcsaga
