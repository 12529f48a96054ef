// What the history window says of an entry and asks before an undo or a restore; no Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/change_entry.h"
#include "history/entry_state.h"
#include "history/history_operations.h"
#include "savefile/save_identity.h"

namespace arcsaga {

// The state of a row, e.g. 「元に戻せます」 or the reason it cannot be undone.
std::string StateText(TEntryState state);

// The kind column: 「国力」, 「国力（元に戻す）」, 「バックアップから復元」.
std::string ActionText(const TChangeEntry& entry);

// The change column: the values that changed, or for a restore which save it swapped with the
// backup and which state that backup held (`all`: the save's entries, for the change named).
std::string ChangeText(const TChangeEntry& entry, const std::vector<TChangeEntry>& all);

// The question before an undo: the change, and when the file was saved again since, that the
// recorded values are still there.
std::string UndoQuestion(const TChangeEntry& entry, TEntryState state);

// The question before a restore: the backup's time and size, the change it precedes (date, kind,
// position), and how every recorded place whose values differ would change (file now → backup),
// so that a change taken back by an undo and still in the backup is seen before it comes back;
// and, when the game saved after the program's last write and after the backup was made, when
// it did and that this progress goes to the backup (named), not into the save.
std::string RestoreQuestion(const TSaveIdentity& save, const TBackupInfo& backup,
                            const std::optional<TChangeEntry>& backupEntry,
                            const std::vector<TChangeEntry>& all);

// "2026-12-20 05:13:10、1,234 バイト".
std::string BackupText(const TBackupInfo& backup);

}  // namespace arcsaga
