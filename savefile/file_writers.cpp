// The look through /proc/<pid>/fd and /proc/<pid>/fdinfo for another process's writable
// descriptor of a file.
#include "savefile/file_writers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "savefile/retry_eintr.h"

namespace arcsaga {

namespace {

// The longest name the kernel keeps for a process (comm), without its end.
constexpr std::size_t kCommLength = 15;

// Calls name(entry) for each entry of the open folder but "." and "..", in the order the system
// lists them, until it returns false. Read with getdents64 straight into a buffer on the stack:
// the process table has hundreds of folders, and a DIR stream costs each of them a few more
// system calls and an allocation.
template <typename Each>
void ForEachName(int folder, Each each)
{
    alignas(8) char buffer[16384];
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return ::getdents64(folder, buffer, sizeof buffer); });
        if (got <= 0)
            return;  // the end, or a folder that cannot be read (its process ended)
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (entry->d_name[0] != '.' && !each(entry->d_name))
                return;
        }
    }
}

// Opens the folder at `path` in the folder parent (AT_FDCWD: a path) for listing; -1 when it
// cannot be opened (another user's process, one that ended).
int OpenFolderAt(int parent, const char* path)
{
    return RetryOnInterrupt([&] { return ::openat(parent, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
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

// Whether descriptor `name` of a process is open for writing on the file (device, inode); proc
// is /proc, process the process's folder name, fds its fd folder. The cheap looks come first:
// most descriptors are passed over on the link's own mode, which tells the open mode (w for
// writing), or on its target, which for sockets, pipes and anonymous files is no path.
bool WritesTo(int proc, const std::string& process, int fds, const char* name, dev_t device, ino_t inode)
{
    struct stat link {};
    if (::fstatat(fds, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || (link.st_mode & S_IWUSR) == 0)
        return false;
    char target[2];
    if (::readlinkat(fds, name, target, sizeof target) < 1 || target[0] != '/')
        return false;
    const std::optional<std::string> info = ReadSmall(proc, (process + "/fdinfo/" + name).c_str());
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
    if (::statx(fds, name, AT_STATX_DONT_SYNC, STATX_INO, &file) != 0)
        return false;
    return file.stx_ino == inode && ::makedev(file.stx_dev_major, file.stx_dev_minor) == device;
}

// The process's name: its comm, or where the kernel cut that short, the name of the program it
// was started as when that begins with it (a Windows program under Wine is named after its
// .exe, which is often longer).
std::string ProgramOf(int proc, const std::string& process)
{
    std::string comm = ReadSmall(proc, (process + "/comm").c_str(), 64).value_or(std::string());
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm.size() < kCommLength)
        return comm;
    const std::string line = ReadSmall(proc, (process + "/cmdline").c_str(), 4096).value_or(std::string());
    const std::string first = line.substr(0, line.find('\0'));
    const std::size_t slash = first.find_last_of("/\\");
    const std::string started = slash == std::string::npos ? first : first.substr(slash + 1);
    return started.size() > comm.size() && started.compare(0, comm.size(), comm) == 0 ? started : comm;
}

}  // namespace

std::vector<TFileWriter> OtherWritersOf(dev_t device, ino_t inode)
{
    std::vector<TFileWriter> writers;
    const int proc = OpenFolderAt(AT_FDCWD, "/proc");
    if (proc < 0)
        return writers;  // no process table to look at
    const pid_t self = ::getpid();
    ForEachName(proc, [&](const char* process) {
        const std::optional<long long> pid = NumberOf(process);
        if (!pid || *pid == self)
            return true;
        const std::string name = process;
        const int fds = OpenFolderAt(proc, (name + "/fd").c_str());
        if (fds < 0)
            return true;  // another user's process, or one that ended
        ForEachName(fds, [&](const char* fd) {
            if (!WritesTo(proc, name, fds, fd, device, inode))
                return true;
            writers.push_back({ProgramOf(proc, name), static_cast<pid_t>(*pid)});
            return false;
        });
        ::close(fds);
        return true;
    });
    ::close(proc);
    std::sort(writers.begin(), writers.end(),
              [](const TFileWriter& a, const TFileWriter& b) { return a.pid < b.pid; });
    return writers;
}

}  // namespace arcsaga
