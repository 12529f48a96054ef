// The backup's names, the kept copies' names, the clean-up of killed runs' copies.
#include "savefile/backup_names.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "savefile/file_error.h"
#include "savefile/file_paths.h"

namespace arcsaga {

std::string BackupPathOf(const std::string& savePath)
{
    return savePath + ".bak";
}

bool IsBackupTempName(const std::string& saveName, const std::string& name)
{
    const std::string prefix = BackupPathOf(saveName) + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::size_t RemoveLeftoverBackupTemps(const std::string& savePath)
{
    const std::string folder = FolderOf(savePath);
    const std::string saveName = NameOf(savePath);
    std::vector<std::string> names;
    try {
        names = NamesInFolder(folder);
    } catch (const EFileStreamError&) {
        return 0;  // a folder that cannot be listed holds nothing this run could remove
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (!IsBackupTempName(saveName, name))
            continue;
        try {
            if (RemoveUnlessLocked(folder + "/" + name))
                ++removed;
        } catch (const EFileStreamError&) {
            // left where it is, as the comment of the declaration says
        }
    }
    return removed;
}

namespace {

// The words of the kept copies' names.
constexpr const char* kBeforeRestore = "before-restore";
constexpr const char* kBeforeChange = "before-change";

// "<save file>.<what>-YYYYMMDD-HHMMSS" (local time of when), "-2", "-3", ... while it is taken.
std::string FreeStampedName(const std::string& savePath, const char* what,
                            std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = savePath + "." + what + "-" + stamp;
    std::string path = base;
    for (int counter = 2; KindOfPath(path) != TPathKind::Missing; ++counter)
        path = base + "-" + std::to_string(counter);
    return path;
}

}  // namespace

std::vector<std::string> KeptCopiesOf(const std::string& savePath)
{
    const std::string folder = FolderOf(savePath);
    const std::string saveName = NameOf(savePath);
    std::vector<std::string> kept;
    std::vector<std::string> names;
    try {
        names = NamesInFolder(folder);
    } catch (const EFileStreamError&) {
        return kept;  // a folder that cannot be listed shows no copies; the backup line says why
    }
    for (const std::string& name : names) {
        for (const char* what : {kBeforeRestore, kBeforeChange}) {
            if (name.rfind(saveName + "." + what + "-", 0) == 0)
                kept.push_back(folder + "/" + name);
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::string KeptCopyPathOf(const std::string& savePath, std::chrono::system_clock::time_point when)
{
    return FreeStampedName(savePath, kBeforeRestore, when);
}

std::string KeptChangeCopyPathOf(const std::string& savePath, std::chrono::system_clock::time_point when)
{
    return FreeStampedName(savePath, kBeforeChange, when);
}

}  // namespace arcsaga
