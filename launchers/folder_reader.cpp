// Folder listings from the disk.
#include "launchers/folder_reader.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arcsaga {

namespace {

// Lists a folder by walking its names with readdir, taking a stat of each relative to the open
// folder, and sorting the result. A name is looked at first as itself and then, if it is a link,
// through to its target, so an entry can be marked as a link and still carry its target's kind and
// time. SubFolders filters such a listing and keeps its order.
std::chrono::system_clock::time_point ModifiedTime(const struct stat& info)
{
    using namespace std::chrono;
    return system_clock::time_point(duration_cast<system_clock::duration>(seconds(info.st_mtim.tv_sec) +
                                                                          nanoseconds(info.st_mtim.tv_nsec)));
}

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<TFolderEntry> TDiskFolderReader::Entries(const std::filesystem::path& folder)
{
    std::vector<TFolderEntry> entries;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return entries;
    // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
    const std::unique_ptr<DIR, TDirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        TFolderEntry item;
        item.name = name;
        struct stat own {};
        // A name removed between readdir and this call is skipped, and the listing goes on.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        item.isLink = S_ISLNK(own.st_mode);
        // Without a link the first stat already describes the entry, so a second call is made for
        // links alone.
        struct stat info = own;
        if (item.isLink && ::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0) {
            entries.push_back(std::move(item));  // a dangling link: neither file nor folder
            continue;
        }
        if (S_ISREG(info.st_mode))
            item.kind = TFolderEntry::TKind::File;
        else if (S_ISDIR(info.st_mode))
            item.kind = TFolderEntry::TKind::Folder;
        item.modified = ModifiedTime(info);
        entries.push_back(std::move(item));
    }
    // readdir promises no order.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::filesystem::path> SubFolders(TFolderReader& reader, const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> folders;
    for (const TFolderEntry& entry : reader.Entries(folder)) {
        if (entry.kind == TFolderEntry::TKind::Folder)
            folders.push_back(folder / entry.name);
    }
    return folders;
}

}  // namespace arcsaga
