// The history window's writes to a save file: undoing one recorded change and restoring the
// whole file from its backup. Both go the safe way of a change and are recorded themselves.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "history/change_entry.h"
#include "history/change_history.h"
#include "patch/run_failure.h"

namespace arcsaga {

struct TOperationResult {
    TRunFailure failure;       // kind None when the operation was done
    bool recorded = false;     // the history holds the new entry
    std::string historyError;  // why it does not, when it was done but not recorded
    bool Done() const { return failure.kind == TFailureKind::None; }
};

// Writes the entry's bytes before back at its offset, if the record still holds the bytes the
// entry wrote (checked under the save's lock just before the write); otherwise fails with
// ChangedOnDisk (or ReplacedOnDisk for another file at the path). Recorded as an undo of entry.
TOperationResult UndoChange(TChangeHistory& history, const TChangeEntry& entry);

struct TBackupInfo {
    std::string path;
    std::chrono::system_clock::time_point modified;
    std::int64_t size = 0;
};

// The backup beside the save (links followed), if there is one.
std::optional<TBackupInfo> BackupOf(const std::string& savePath);

// Swaps the save's bytes with its backup's, in place: the save keeps its inode, owner and mode
// and takes the backup's content (and length); the backup then holds what the save held, so a
// second restore takes the first one back. Recorded as a restore.
TOperationResult RestoreFromBackup(TChangeHistory& history, const std::string& savePath);

}  // namespace arcsaga
