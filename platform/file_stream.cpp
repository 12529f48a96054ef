// The POSIX file stream: open with exclusive advisory locks, size, seek, read, write, fsync, and
// the sparse copy of one file into another.
#include "platform/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace arcsaga {

namespace {

// The largest piece the kernel is asked to copy at once, and the buffer of the read-write copy.
constexpr std::int64_t kKernelCopyPiece = std::int64_t{1} << 30;
constexpr std::size_t kCopyBufferSize = std::size_t{1} << 20;

[[noreturn]] void Fail(const char* action, const std::string& path, int code)
{
    // The callers pass the errno value itself, so closing a descriptor or building the message
    // cannot change the reason that is reported.
    const std::string reason = (code == EWOULDBLOCK) ? "locked by another program" : std::strerror(code);
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason, code);
}

// For failures the system gives no errno for, such as a closed stream or a file that ends too
// early.
[[noreturn]] void FailWith(const char* action, const std::string& path, const char* reason)
{
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason);
}

// Locks the whole file for this open file description alone. 0, or the errno value of the
// failure; a lock someone else holds reads EWOULDBLOCK whichever way it was taken.
int LockExclusively(int fd)
{
    // Two locks are taken because flock and fcntl locks need not see each other. Neither waits:
    // LOCK_NB and F_OFD_SETLK return at once when someone else holds the file. When the second
    // fails, the first stays until the caller closes the descriptor.
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return errno;

    // Zeroed because an open file description lock requires l_pid to be 0. F_WRLCK also needs a
    // descriptor open for writing, which both modes that reach this function have.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: from the start to any end
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    switch (errno) {
    case EAGAIN:
    case EACCES: return EWOULDBLOCK;  // held by another program through fcntl or lockf
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP: return 0;  // a file system without record locks: the flock above still keeps others out
    default: return errno;
    }
}

// Whether a failed copy_file_range means only that the kernel cannot copy between these files.
bool KernelCannotCopy(int code)
{
    // Only these codes send CopyFrom to its read-write loop. Others, such as a full disk, are real
    // failures and are reported.
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == EINVAL;
}

}  // namespace

TFileStream::TFileStream(const std::string& path, Mode mode, mode_t permissions) : path_(path)
{
    const bool create = mode == Mode::CreateNew;
    // O_EXCL makes an existing name fail with EEXIST, so a CreateNew never opens a file that was
    // there before. The permissions count only when O_CREAT makes the file, and the umask still
    // applies to them.
    const int flags = create                       ? (O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC)
                      : mode == Mode::OpenReadOnly ? (O_RDONLY | O_CLOEXEC)
                                                   : (O_RDWR | O_CLOEXEC);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, permissions);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail("open", path, errno);
    // A reader takes no lock, so it neither waits for a writer nor keeps one out.
    if (mode == Mode::OpenReadOnly) {
        fd_ = fd;
        return;
    }

    // The descriptor stays in a local until the lock is held: a constructor that throws runs no
    // destructor, so the failure path has to close it by hand.
    const int code = LockExclusively(fd);
    if (code != 0) {
        ::close(fd);
        if (create)
            ::unlink(path.c_str());  // do not leave behind a file this open created
        Fail("open", path, code);
    }
    fd_ = fd;
}

TFileStream::~TFileStream()
{
    // A destructor cannot report: a caller that cares about the result calls Close first.
    if (fd_ >= 0)
        ::close(fd_);
}

// The other methods get their descriptor here, so using a stream after Close throws a message with
// the action's name instead of passing -1 to the system.
int TFileStream::Descriptor(const char* action) const
{
    if (fd_ < 0)
        FailWith(action, path_, "the file is not open");
    return fd_;
}

struct stat TFileStream::Stat() const
{
    struct stat st {};
    if (::fstat(Descriptor("examine"), &st) != 0)
        Fail("examine", path_, errno);
    return st;
}

std::int64_t TFileStream::Size() const
{
    return static_cast<std::int64_t>(Stat().st_size);
}

// Sets the position that Read and Write go on from.
void TFileStream::Seek(std::int64_t position)
{
    if (::lseek(Descriptor("seek in"), static_cast<off_t>(position), SEEK_SET) < 0) {
        Fail("seek in", path_, errno);
    }
}

// Repeats short reads, so a result below count means the end of the file was reached, and 0 that
// nothing was left. A failure throws, even when part of the buffer is already filled.
std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    const int fd = Descriptor("read");
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("read", path_, errno);
        }
        if (n == 0)
            break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Either writes all count bytes or throws. If the system takes 6 of 10 bytes, the next turn offers
// the remaining 4 from offset 6. After an exception part of the data may already be in the file.
std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    const int fd = Descriptor("write");
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("write", path_, errno);
        }
        // Without this, a system that keeps accepting 0 bytes would hold the loop here for ever.
        if (n == 0)
            FailWith("write", path_, "the system wrote nothing");
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TFileStream::Flush()
{
    if (::fsync(Descriptor("flush")) != 0)
        Fail("flush", path_, errno);
}

// A larger size extends the file with zero bytes. The read and write position stays where it was,
// even beyond a new, shorter end.
void TFileStream::Truncate(std::int64_t size)
{
    int result;
    do {
        result = ::ftruncate(Descriptor("truncate"), static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        Fail("truncate", path_, errno);
}

void TFileStream::Close()
{
    // A second Close does nothing, and the destructor then finds nothing left to close.
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;  // the descriptor is gone after close even when close reports an error
    if (::close(fd) != 0)
        Fail("close", path_, errno);
}

void TFileStream::SetPermissions(mode_t permissions)
{
    if (::fchmod(Descriptor("set the permissions of"), permissions) != 0) {
        Fail("set the permissions of", path_, errno);
    }
}

void TFileStream::SetOwner(uid_t owner, gid_t group)
{
    if (::fchown(Descriptor("set the owner of"), owner, group) != 0)
        Fail("set the owner of", path_, errno);
}

// Copies the first size bytes to the same offsets, data ranges only. Holes are skipped and not
// written as zeros, so whatever this file already holds at those places stays; a newly created,
// empty file gives an exact copy. This file's own position is neither used nor moved.
void TFileStream::CopyFrom(const TFileStream& source, std::int64_t size)
{
    const int in = source.Descriptor("copy");
    const int out = Descriptor("write");
    // Checked before the first byte is written. The checks for 0 bytes further down catch a source
    // that is shortened during the copy.
    if (source.Size() < size)
        FailWith("copy", source.path(), "the file ended before its size");

    // Lives outside the lambda, so once the kernel has refused, later ranges go straight to the
    // buffer without asking again.
    bool kernelCopies = true;
    std::unique_ptr<std::uint8_t[]> buffer;  // made only when the kernel cannot copy
    // Copies [from, from + length) to the same place in this file.
    const auto copyRange = [&](off_t from, off_t length) {
        while (length > 0) {
            if (kernelCopies) {
                // With explicit offsets the kernel leaves both files' positions alone. It updates
                // these copies, while from and length advance by the count it returns.
                loff_t inAt = from;
                loff_t outAt = from;
                const ssize_t n =
                    ::copy_file_range(in, &inAt, out, &outAt,
                                      static_cast<std::size_t>(std::min<off_t>(length, kKernelCopyPiece)), 0);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    if (!KernelCannotCopy(errno))
                        Fail("copy to", path_, errno);
                    kernelCopies = false;
                    // Nothing of this piece was copied, so the next turn takes the same range
                    // through the buffer.
                    continue;
                }
                if (n == 0)
                    FailWith("copy", source.path(), "the file ended before its size");
                from += n;
                length -= n;
                continue;
            }
            if (!buffer)
                buffer = std::make_unique<std::uint8_t[]>(kCopyBufferSize);
            // A range of 2.5 MiB goes in pieces of 1 MiB, 1 MiB and 0.5 MiB, if each read is full;
            // a shorter read just means more turns.
            const auto piece = static_cast<std::size_t>(std::min<off_t>(length, kCopyBufferSize));
            const ssize_t got = ::pread(in, buffer.get(), piece, from);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                Fail("read", source.path(), errno);
            }
            if (got == 0)
                FailWith("copy", source.path(), "the file ended before its size");
            // pwrite may take less than it is given, so the rest is offered again at the matching
            // offset before the next piece is read.
            for (ssize_t done = 0; done < got;) {
                const ssize_t n =
                    ::pwrite(out, buffer.get() + done, static_cast<std::size_t>(got - done), from + done);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    Fail("write", path_, errno);
                }
                done += n;
            }
            from += got;
            length -= got;
        }
    };

    const auto end = static_cast<off_t>(size);
    // Each turn finds the next data and the hole after it. For 12288 bytes with a hole from 4096
    // to 8192, the first turn copies 0 to 4096, the second finds data at 8192 and copies to 12288.
    // These lseek calls move the source's position, so a later Read on it needs a Seek first.
    for (off_t at = 0; at < end;) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;  // nothing but a hole up to the end
            if (errno != EINVAL)
                Fail("examine", source.path(), errno);
            data = at;  // a system that cannot tell holes: everything is data
        }
        // The source may be longer than size; data that begins beyond it is not wanted.
        if (data >= end)
            break;
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            if (errno != EINVAL)
                Fail("examine", source.path(), errno);
            // Together with data = at above, this makes one range of all that remains when holes
            // cannot be told.
            hole = end;
        }
        // The data may run on past size, so the range is cut there.
        hole = std::min(hole, end);
        copyRange(data, hole - data);
        at = hole;
    }
    // A hole at the end has no data to copy: the length alone makes it. (Only then: setting a
    // length the file already has still costs a file system's truncation work.)
    struct stat copied {};
    // Asked of the system because the copy may have ended before a trailing hole, or this file may
    // have been longer than size; ftruncate corrects both.
    if (::fstat(out, &copied) != 0)
        Fail("examine", path_, errno);
    if (copied.st_size != end && ::ftruncate(out, end) != 0)
        Fail("set the length of", path_, errno);
}

// Follows symbolic links, so a link counts as what it points to. Any failure of stat reads as
// Missing, also a folder that may not be searched.
TPathKind KindOfPath(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return TPathKind::Missing;
    return S_ISREG(st.st_mode) ? TPathKind::Regular : TPathKind::Other;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/" and "b" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The text after the last slash, so a path that ends in a slash gives an empty name.
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct stat StatPath(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        Fail("examine", path, errno);
    return st;
}

std::string RealPathOf(const std::string& path)
{
    // realpath allocates its result with malloc, so it must go back through free. Every part of
    // the path has to exist, or the call fails.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        Fail("resolve", path, errno);
    return real.get();
}

// An existing file at the new name is replaced in one step. Both names must lie on the same file
// system.
void RenameFile(const std::string& from, const std::string& to)
{
    // Fail puts quotes around the whole path, so the inner ones complete the message: cannot
    // rename "a" to "b".
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail("rename", from + "\" to \"" + to, errno);
}

void RemoveFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        Fail("remove", path, errno);
}

// Flush covers a file's contents; its name is an entry of the folder, so a create, rename or
// removal is made durable by syncing the folder.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = FolderOf(path);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail("open folder", folder, errno);
    const int result = ::fsync(fd);
    // Saved first, since close may change errno.
    const int code = errno;
    ::close(fd);
    if (result != 0)
        Fail("flush folder", folder, code);
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    struct TCloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        Fail("list folder", folder, errno);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                Fail("list folder", folder, errno);
            return names;
        }
        // Copied at once, because the next readdir may overwrite the entry. The names keep the
        // order the system gives them, unsorted.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
}

bool RemoveUnlessLocked(const std::string& path)
{
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link as the last part of the path. O_NONBLOCK keeps the
        // open from waiting for a writer when the name is a FIFO, which the type check then
        // rejects.
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail("open", path, errno);
    struct stat st {};
    int result = ::fstat(fd, &st);
    if (result == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        FailWith("remove", path, "not a regular file");
    }
    if (result == 0) {
        do {
            // flock works on a read-only descriptor, and LockExclusively takes the same lock, so a
            // file that a writing stream holds is noticed here.
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            // Someone holds the file: it stays, and the caller gets false instead of an exception.
            return false;
        }
    }
    if (result == 0)
        result = ::unlink(path.c_str());
    // Belongs to whichever of fstat, flock and unlink failed, as each later step is skipped after
    // a failure.
    const int code = errno;
    ::close(fd);  // releases the lock, after the name is gone
    if (result != 0)
        Fail("remove", path, code);
    return true;
}

}  // namespace arcsaga
