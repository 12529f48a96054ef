// The look through /proc/<pid>/fd and /proc/<pid>/fdinfo for another process's writable
// descriptor of a file.
#include "platform/file_writers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/retry_eintr.h"

namespace arcsaga {

namespace {

// The longest name the kernel keeps for a process (comm), without its end.
constexpr std::size_t kCommLength = 15;

struct TFolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using TFolder = std::unique_ptr<DIR, TFolderCloser>;

// The folder `name` in the folder parent (AT_FDCWD: a path), open for reading and for the
// lookups in it; null when it cannot be opened (another user's process, one that ended).
TFolder OpenFolderAt(int parent, const char* name)
{
    const int fd =
        RetryOnInterrupt([&] { return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return nullptr;
    TFolder folder(::fdopendir(fd));
    if (!folder)
        ::close(fd);
    return folder;
}

// A whole number in the base given, nothing else.
std::optional<long long> NumberOf(std::string_view text, int base = 10)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// What a small file of the process table holds (at most `limit` bytes), or nothing when it
// cannot be read.
std::optional<std::string> ReadSmall(int folder, const char* name, std::size_t limit = 512)
{
    const int fd = RetryOnInterrupt([&] { return ::openat(folder, name, O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return std::nullopt;
    std::string text(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, text.data() + got, limit - got); });
        if (n <= 0) {
            if (n < 0)
                got = limit + 1;  // a failed read: nothing is known of the file
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > limit)
        return std::nullopt;
    text.resize(got);
    return text;
}

// The value of the line "key:\t<value>" in a descriptor's fdinfo.
std::optional<std::string_view> FieldOf(std::string_view info, std::string_view key)
{
    for (std::size_t at = 0; at < info.size();) {
        std::size_t end = info.find('\n', at);
        if (end == std::string_view::npos)
            end = info.size();
        std::string_view line = info.substr(at, end - at);
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':') {
            line.remove_prefix(key.size() + 1);
            while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
            return line;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Whether descriptor `name` of the process whose fd and fdinfo folders are given is open for
// writing on the file (device, inode).
bool WritesTo(int fdFolder, int infoFolder, const char* name, dev_t device, ino_t inode)
{
    // Sockets, pipes and anonymous files link to no path: passed over without a further look.
    char target[2];
    if (::readlinkat(fdFolder, name, target, sizeof target) < 1 || target[0] != '/')
        return false;
    const std::optional<std::string> info = ReadSmall(infoFolder, name);
    if (!info)
        return false;
    const std::optional<std::string_view> flags = FieldOf(*info, "flags");
    const std::optional<long long> mode = flags ? NumberOf(*flags, 8) : std::nullopt;
    if (!mode || (*mode & O_ACCMODE) == O_RDONLY)
        return false;
    // The inode number the kernel shows there (Linux 5.14 on) spares the look at the file of
    // every writable descriptor but the file's own.
    if (const std::optional<std::string_view> shown = FieldOf(*info, "ino")) {
        const std::optional<long long> number = NumberOf(*shown);
        if (number && static_cast<ino_t>(*number) != inode)
            return false;
    }
    // The file's identity from the attributes the kernel holds now, without asking a network
    // or FUSE file system for fresh ones.
    struct statx file {};
    if (::statx(fdFolder, name, AT_STATX_DONT_SYNC, STATX_INO, &file) != 0)
        return false;
    return file.stx_ino == inode && ::makedev(file.stx_dev_major, file.stx_dev_minor) == device;
}

// The process's name: its comm, or where the kernel cut that short, the name of the program it
// was started as when that begins with it (a Windows program under Wine is named after its
// .exe, which is often longer).
std::string ProgramOf(int processFolder)
{
    std::string comm = ReadSmall(processFolder, "comm", 64).value_or(std::string());
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm.size() < kCommLength)
        return comm;
    const std::string line = ReadSmall(processFolder, "cmdline", 4096).value_or(std::string());
    const std::string first = line.substr(0, line.find('\0'));
    const std::size_t slash = first.find_last_of("/\\");
    const std::string started = slash == std::string::npos ? first : first.substr(slash + 1);
    return started.size() > comm.size() && started.compare(0, comm.size(), comm) == 0 ? started : comm;
}

}  // namespace

std::vector<TFileWriter> OtherWritersOf(dev_t device, ino_t inode)
{
    std::vector<TFileWriter> writers;
    const TFolder proc = OpenFolderAt(AT_FDCWD, "/proc");
    if (!proc)
        return writers;  // no process table to look at
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::optional<long long> pid = NumberOf(entry->d_name);
        if (!pid || *pid == self)
            continue;
        const TFolder process = OpenFolderAt(::dirfd(proc.get()), entry->d_name);
        if (!process)
            continue;  // ended since the folder was read
        const TFolder descriptors = OpenFolderAt(::dirfd(process.get()), "fd");
        const TFolder infos = OpenFolderAt(::dirfd(process.get()), "fdinfo");
        if (!descriptors || !infos)
            continue;  // another user's process, or one that ended
        while (const dirent* fd = ::readdir(descriptors.get())) {
            if (fd->d_name[0] == '.')
                continue;
            if (WritesTo(::dirfd(descriptors.get()), ::dirfd(infos.get()), fd->d_name, device, inode)) {
                writers.push_back({ProgramOf(::dirfd(process.get())), static_cast<pid_t>(*pid)});
                break;
            }
        }
    }
    std::sort(writers.begin(), writers.end(),
              [](const TFileWriter& a, const TFileWriter& b) { return a.pid < b.pid; });
    return writers;
}

}  // namespace arcsaga
