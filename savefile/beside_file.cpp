// Checking a file beside the save on its descriptor, and that its path still names it.
#include "savefile/beside_file.h"

#include <cerrno>
#include <unistd.h>

#include "savefile/run_failure.h"
#include "savefile/file_paths.h"

namespace arcsaga {

// Judges a file by a stat taken beforehand, from its open descriptor in the stream overload, and
// CheckStillAt later compares the path's device and inode with such a stat, so that a rename moves
// the file that was checked.
void CheckBesideFile(const struct stat& file, const struct stat& save, const std::string& path)
{
    if (!S_ISREG(file.st_mode))
        throw ERunFailure(TFailureKind::BesideFileRefused, "\"" + path + "\" is not a regular file", ELOOP);
    // A file unlinked while open has a count of 0 and is refused here too.
    if (file.st_nlink != 1)
        throw ERunFailure(TFailureKind::BesideFileRefused, "\"" + path + "\" has other names (hard links)",
                          EMLINK);
    // With a save of uid 1000 and the program run as uid 0, owners 1000 and 0 pass and 1001 is
    // refused.
    if (file.st_uid != save.st_uid && file.st_uid != ::geteuid())
        throw ERunFailure(
            TFailureKind::BesideFileRefused,
            "\"" + path + "\" belongs to another user (uid " + std::to_string(file.st_uid) + ")", EPERM);
}

void CheckBesideFile(const TFileStream& file, const struct stat& save)
{
    CheckBesideFile(file.Stat(), save, file.path());
}

void CheckStillAt(const std::string& path, const struct stat& checked)
{
    struct stat now {};
    try {
        now = LinkStatPath(path);
    } catch (const EFileStreamError& error) {
        // Any failed look, a missing path included, counts as replaced: ESTALE stands in for the
        // error's own code.
        throw ERunFailure(TFailureKind::BesideFileRefused, error.what(), ESTALE);
    }
    // Inode numbers are unique only within one device, so both must match; new contents in the
    // same inode pass.
    if (now.st_dev != checked.st_dev || now.st_ino != checked.st_ino)
        throw ERunFailure(TFailureKind::BesideFileRefused,
                          "\"" + path + "\" was replaced after it was checked", ESTALE);
}

}  // namespace arcsaga
