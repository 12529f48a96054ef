// A change, an undo or a restore begun and not yet ended: noted in the history before it writes
// anything, so that what an interrupted step left can be finished or undone at the next start.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "history/change_entry.h"

namespace arcsaga {

struct TPendingStep : TRecordWrite {
    std::int64_t id = 0;  // given by the history when noted
    std::chrono::system_clock::time_point when;
    TFileIdentity file;  // the save as the step began (device, inode, size)
    // The file that holds the save as it was while the step runs: a change's new backup under its
    // temporary name, a restore's kept copy ("<save>.before-restore-<time>"); empty for an undo.
    std::string copyPath;
    std::string backupPath;  // "<save>.bak"
    // A restore: the backup as the step began; a change: the copy that is to become the backup.
    std::optional<TFileIdentity> backupFile;
    // The entry recorded for the step, when it was recorded while the step stayed open (a restore
    // whose kept copy could not become the backup).
    std::optional<std::int64_t> entryId;

    bool operator==(const TPendingStep&) const = default;
};

// The step of what an entry is about to record: its save, record and bytes, timed now; the
// caller adds the files.
TPendingStep StepOfEntry(const TChangeEntry& entry);
// The entry a step records when it ends, with the save as it is then (file, modification time).
TChangeEntry EntryOfStep(const TPendingStep& step, const struct stat& saveNow);

}  // namespace arcsaga
