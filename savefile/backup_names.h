// The names the safe writing of a save uses beside it, the clean-up of a killed run's temporary
// files.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace arcsaga {

// What the progress window's percent text says while the backup is copied.
inline constexpr const char* kBackupProgressText = "バックアップを作成中";

// "<save file>.bak".
std::string BackupPathOf(const std::string& savePath);

// Whether `name` is one of the backup's temporary files of the save file named `saveName`:
// "<saveName>.bak.tmp" followed by digits only. Nothing the program keeps for the user has
// such a name.
bool IsBackupTempName(const std::string& saveName, const std::string& name);

// Removes the backup's temporary files that a killed run left beside the save file: only those
// names, and only when no lock of any kind holds them (a run still going holds its own). One
// that cannot be removed is left: a leftover costs only space, and a run must not fail for it.
// Returns how many were removed.
std::size_t RemoveLeftoverBackupTemps(const std::string& savePath);

// "<save file>.before-restore-YYYYMMDD-HHMMSS" (local time of when), "-2", "-3", ... added while
// that name is taken: where a restore keeps the save as it was until the backup holds it.
std::string KeptCopyPathOf(const std::string& savePath, std::chrono::system_clock::time_point when);

// The copies the program kept for the user beside the save ("<save>.before-restore-..." and
// "<save>.before-change-..."), full paths, sorted; none when the folder cannot be listed. The
// program never removes them: whatever no pending step explains is named to the user.
std::vector<std::string> KeptCopiesOf(const std::string& savePath);

// "<save file>.before-change-YYYYMMDD-HHMMSS" (and "-2", ... as above): where a change that
// could not put the save back keeps the copy of the save as it was.
std::string KeptChangeCopyPathOf(const std::string& savePath, std::chrono::system_clock::time_point when);

}  // namespace arcsaga
