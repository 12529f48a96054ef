// The save identity from realpath and stat.
#include "savefile/save_identity.h"

#include "savefile/file_paths.h"

namespace arcsaga {

TSaveIdentity ResolveSaveIdentity(const std::string& chosenPath)
{
    TSaveIdentity save;
    save.chosenPath = chosenPath;
    save.realPath = chosenPath;
    try {
        save.realPath = RealPathOf(chosenPath);
        const struct stat st = StatPath(save.realPath);
        save.device = static_cast<std::uint64_t>(st.st_dev);
        save.inode = static_cast<std::uint64_t>(st.st_ino);
        save.found = true;
    } catch (const EFileStreamError&) {
        // nothing there now: the path still finds its history and its backup
    }
    return save;
}

}  // namespace arcsaga
