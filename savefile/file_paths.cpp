// Path operations: kinds, parts, stat, realpath, rename, link, remove, folder sync and listing.
#include "savefile/file_paths.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#include "savefile/retry_eintr.h"

namespace arcsaga {

namespace {

// A descriptor closed at the end of its scope.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor()
    {
        // A failed open is held as -1, which must not reach close.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit a file opened in
    // between.
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

TPathKind KindOfPath(const std::string& path)
{
    struct stat st {};
    // Every failure of stat counts as Missing, so a dangling link or a folder that may not be
    // searched looks the same as no file.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return TPathKind::Missing;
    return S_ISREG(st.st_mode) ? TPathKind::Regular : TPathKind::Other;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/save" the slash is at 0, and the substr below would give an empty folder instead of
    // the root.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "/home/a.sav" gives "a.sav"; a path that ends in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRegularFile(const std::string& path)
{
    return KindOfPath(path) == TPathKind::Regular;
}

struct stat StatPath(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        FailFile("examine", path, errno);
    return st;
}

struct stat LinkStatPath(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        FailFile("examine", path, errno);
    return st;
}

std::string RealPathOf(const std::string& path)
{
    // With a null buffer realpath allocates the result with malloc, so free must release it, also
    // when building the string throws.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        FailFile("resolve", path, errno);
    return real.get();
}

void RenameFile(const std::string& from, const std::string& to)
{
    // On failure the two paths are joined so that FailFile's own quotes close around them: cannot
    // rename "a" to "b".
    if (::rename(from.c_str(), to.c_str()) != 0)
        FailFile("rename", from + "\" to \"" + to, errno);
}

void LinkFile(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        FailFile("link", from + "\" to \"" + to, errno);
}

void RemoveFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        FailFile("remove", path, errno);
}

void SyncFolderOf(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const TDescriptor fd(
        RetryOnInterrupt([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.get() < 0)
        FailFile("open folder", folder, errno);
    if (::fsync(fd.get()) != 0)
        FailFile("flush folder", folder, errno);
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    struct TCloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        FailFile("list folder", folder, errno);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Without this reset an old errno value would turn a complete listing into a failure.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                FailFile("list folder", folder, errno);
            return names;
        }
        // Copied at once, because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
}

bool RemoveUnlessLocked(const std::string& path)
{
    // O_NONBLOCK so that a FIFO put there cannot stall the open.
    const TDescriptor fd(RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
    if (fd.get() < 0)
        FailFile("open", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        FailFile("examine", path, errno);
    // Asked of the open descriptor, not of the path, so the answer is about the very file that
    // gets locked below.
    if (!S_ISREG(st.st_mode))
        FailFileWith("remove", path, "not a regular file");
    // An exclusive flock works on a read-only descriptor, unlike a record write lock. LOCK_NB
    // makes a held lock an immediate false instead of a wait.
    if (RetryOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        FailFile("lock", path, errno);
    }
    // A record lock (fcntl, lockf) anyone holds on any part of the file; asked, since taking a
    // write lock needs a descriptor open for writing.
    struct flock probe {};
    // A write lock conflicts with read and write locks alike, so asking for one finds both. The
    // call puts the conflicting lock into probe, or sets l_type to F_UNLCK when there is none. If
    // the query itself fails, the flock alone decides.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return false;
    if (::unlink(path.c_str()) != 0)
        FailFile("remove", path, errno);
    return true;  // the lock goes with the descriptor, after the name
}

}  // namespace arcsaga
