// The history window's writes to a save file: undoing one recorded change and restoring the
// whole file from its backup. Both go through the change transaction and are recorded.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "history/change_entry.h"
#include "history/change_history.h"
#include "savefile/file_operations.h"
#include "savefile/run_failure.h"
#include "savefile/save_identity.h"

namespace arcsaga {

struct TOperationResult {
    TRunFailure failure;       // kind None when the operation was done
    bool recorded = false;     // the history holds the new entry
    std::string historyError;  // why it does not, when it was done but not recorded
    // A restore that swapped the files but could not make the save as it was the backup: the
    // file that holds it, kept for the user (never removed by the program).
    std::string keptCopy;
    // What failed after the swap (a folder flush, a rename), and the errno value of the first
    // failure (0 when none is known); empty when nothing did.
    std::string problem;
    int problemCode = 0;
    bool Done() const { return failure.kind == TFailureKind::None; }
};

// Writes the entry's bytes before back at its offset in the file at its real path, if that file
// holds exactly the bytes the entry wrote there and is long enough, whatever its inode or time
// (checked under the save's lock just before the write); otherwise fails with ChangedOnDisk,
// ReplacedOnDisk (gone) or ReadFailed. Only the record is written; the backup is left as it is.
// Recorded as an undo of entry.
TOperationResult UndoChange(TChangeHistory& history, const TChangeEntry& entry,
                            TFileOperations& files = RealFileOperations());

struct TBackupInfo {
    std::string path;
    std::chrono::system_clock::time_point modified;
    std::int64_t size = 0;
    TFileIdentity file;  // device and inode
};

// The backup beside the save's real file, if there is one.
std::optional<TBackupInfo> BackupOf(const TSaveIdentity& save);

// The entry the backup beside the save belongs to: the newest of the save's entries (newest
// first, as List gives them) that made a backup, whose backup file is the one there now; for
// entries of the first program, which did not note the file, the newest of them. nullopt when
// there is no backup, or no entry made it.
std::optional<TChangeEntry> EntryOfBackup(const std::vector<TChangeEntry>& entries,
                                          const std::optional<TBackupInfo>& backup);

// Swaps the save with its backup crash-safely (TChangeTransaction::SwapWithBackup): the save
// takes the backup's content, owner and mode kept, and the backup then holds what the save held,
// so a second restore takes the first one back. Recorded as a restore, naming the entry the
// backup belonged to.
TOperationResult RestoreFromBackup(TChangeHistory& history, const TSaveIdentity& save,
                                   TFileOperations& files = RealFileOperations());

}  // namespace arcsaga
