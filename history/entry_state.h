// What a recorded entry's record holds now, for the history window: whether it can be undone
// and, when not, why.
#pragma once

#include <optional>
#include <vector>

#include "history/change_entry.h"
#include "history/undo_check.h"

namespace arcsaga {

enum class TEntryState {
    CanUndo,  // the record holds the bytes the change wrote
    // The same, in a file saved again since (another inode or a later time) and not as one of
    // the program's own later writes left it.
    CanUndoSavedAgain,
    AlreadyUndone,    // an undo put the bytes before back
    RestoredBefore,   // a restore from the backup put the bytes before back
    RecordRewritten,  // the game has rewritten that record since
    FileGone,         // no file (or no readable regular file) at the path
    FileTooShort,     // the file now ends before the record does
    RestoreOfBackup,  // a restore whose former save is the backup now: a restore takes it back
    EarlierRestore,   // a restore whose former save the backup no longer holds
};

// The file at the entry's real path as it is now, read only and without a lock.
TFileNow LookAt(const TChangeEntry& entry);

// Looks at the file as it is now. `all` holds the entries of the same save, so that an undone or
// restored change can be told from one the game rewrote; backupEntryId is the entry the backup
// beside the save belongs to (EntryOfBackup), if any.
TEntryState StateOf(const TChangeEntry& entry, const std::vector<TChangeEntry>& all,
                    std::optional<std::int64_t> backupEntryId);

// The states of one save's entries (StateOf for each, all of them as `all`), in one pass: each
// file is opened once and each of its places read once, and the later undos and restores are
// found once for all rows, so that a history of 100,000 rows is judged as fast as it is read.
std::vector<TEntryState> StatesOfSave(const std::vector<TChangeEntry>& all,
                                      std::optional<std::int64_t> backupEntryId);

// The state of every entry of a list of one save or of many (newest first, as the history lists
// them), each judged against the entries and the backup of its own save.
std::vector<TEntryState> StatesOf(const std::vector<TChangeEntry>& entries);

}  // namespace arcsaga
