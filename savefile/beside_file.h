// The checks of a file beside the save before the program acts on it (its backup, a kept copy, a
// temporary copy): in a folder others may write to, any of them may have been put there by
// someone else, to have the program follow a link or hand over another file.
#pragma once

#include <string>
#include <sys/stat.h>

#include "savefile/file_stream.h"

namespace arcsaga {

// Throws ERunFailure(BesideFileRefused) unless the file (an open descriptor's fstat, or a
// path's lstat) is a regular file with no other name, owned by the save's owner or by this user.
// Its code says which: ELOOP a link (or not a regular file), EMLINK other names, EPERM another
// owner.
void CheckBesideFile(const struct stat& file, const struct stat& save, const std::string& path);
void CheckBesideFile(const TFileStream& file, const struct stat& save);

// Throws ERunFailure(BesideFileRefused, ESTALE) unless the path itself (a link not followed)
// still names the file that was checked: a rename then moves only what was checked.
void CheckStillAt(const std::string& path, const struct stat& checked);

}  // namespace arcsaga
