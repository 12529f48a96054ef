// What a recorded change's record holds now, for the history window: whether it can be undone
// and, when not, why.
#pragma once

#include <vector>

#include "history/change_entry.h"

namespace arcsaga {

enum class TEntryState {
    CanUndo,          // the record still holds the bytes the change wrote
    AlreadyUndone,    // an undo put the bytes before back
    RecordRewritten,  // the game has rewritten that record since
    FileGone,         // no file (or no regular file) at the path
    OtherFile,        // the file at that path is another one
    WholeFile,        // a restore of the whole file: taken back by restoring again
};

// Looks at the file as it is now (read only, no lock). `all` holds the entries of the same
// history, so that an undone change can be told from one the game rewrote.
TEntryState StateOf(const TChangeEntry& entry, const std::vector<TChangeEntry>& all);

}  // namespace arcsaga
