// Writing one record of a save file in place, safely: back the file up, check it is the one
// read, write only the record, put it back if the write fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "patch/file_operations.h"
#include "patch/run_failure.h"
#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

// "<save file>.bak".
std::string BackupPathOf(const std::string& savePath);

// Whether `name` is one of the backup's temporary files of the save file named `saveName`:
// "<saveName>.bak.tmp" followed by digits only.
bool IsBackupTempName(const std::string& saveName, const std::string& name);

// Removes the backup's temporary files that a killed run left beside the save file. A file that
// another opener holds locked belongs to a run still going and is left, and so is one that
// cannot be removed: a leftover costs only space, and a run must not fail for it. Returns how
// many were removed.
std::size_t RemoveLeftoverBackupTemps(const std::string& savePath);

// Step 1 below on its own: a flushed copy of the open save as it is now, under a new name beside
// the backup (tempPath), still open. Throws ERunFailure(BackupFailed), leaving no file behind.
std::unique_ptr<TFileStream> MakeBackupCopy(const TFileStream& save, const struct stat& whenRead,
                                            TFileOperations& files, std::string& tempPath);

// Writes one record of the open save file in place. save.path() names the real file (links
// resolved); the backup goes beside it. In this order:
//  1. a copy of the file as it is now, made by the kernel and keeping its holes, goes to a new
//     file beside the backup ("<save>.bak.tmp<digits>"), with the save's owner, group and
//     permission bits as far as the file system keeps them; flushed;
//  2. the file must still be the one read: size and modification time (to the nanosecond) as
//     in whenRead, the path naming the same file (device and inode), the record's bytes on disk
//     equal to `current`; otherwise the copy is removed and an older backup stays;
//  3. the copy is renamed to "<save>.bak", and the folder flushed;
//  4. the check of step 2 again, right before the write;
//  5. `replacement` is written at `offset` and flushed; if that fails, `current` is written
//     back in its place.
// No byte of the save but the record's is ever written. When replacement equals current,
// nothing at all is done. Failures throw ERunFailure with their kind (ChangedOnDisk,
// ReplacedOnDisk, ReadFailed, BackupFailed, WriteRestored, WriteNotRestored); nothing is written
// to the save unless steps 1 to 4 succeeded. std::invalid_argument when the two records differ
// in length or the record does not lie wholly inside the file as read.
void WriteRecordSafely(TFileStream& save, const struct stat& whenRead, std::int64_t offset,
                       const std::vector<std::uint8_t>& current, const std::vector<std::uint8_t>& replacement,
                       TFileOperations& files);

}  // namespace arcsaga
