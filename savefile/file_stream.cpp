// The POSIX file stream: open with exclusive advisory locks, size, seek, read, write, fsync.
#include "savefile/file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "savefile/file_lock.h"
#include "savefile/retry_eintr.h"

namespace arcsaga {

// Holds one descriptor from the constructor, which opens the file and in the writing modes also
// locks it, until Close or the destructor gives it up. The operations in between fetch it through
// Descriptor, which throws once the stream is closed, and a failed system call becomes an
// EFileStreamError naming the path. Read and Write go on from the position that Seek sets and move
// it forward; Size, Stat and Truncate leave it where it is.
TFileStream::TFileStream(const std::string& path, Mode mode, mode_t permissions) : path_(path)
{
    const bool create = mode == Mode::CreateNew;
    int flags = O_RDWR | O_CLOEXEC;
    switch (mode) {
    case Mode::OpenReadWrite: break;
    case Mode::CreateNew: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case Mode::OpenReadOnly: flags = O_RDONLY | O_CLOEXEC; break;
    case Mode::OpenBeside: flags |= O_NOFOLLOW; break;
    case Mode::ReadBeside: flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW; break;
    }
    const int fd = RetryOnInterrupt([&] { return ::open(path.c_str(), flags, permissions); });
    if (fd < 0)
        FailFile("open", path, errno);
    if (mode == Mode::OpenReadOnly || mode == Mode::ReadBeside) {
        fd_ = fd;
        return;
    }

    const int code = LockExclusively(fd);
    if (code != 0) {
        ::close(fd);
        if (create)
            ::unlink(path.c_str());  // do not leave behind a file this open created
        FailFile("open", path, code);
    }
    // Set only now that nothing can fail: a constructor that throws runs no destructor, so the
    // failed lock above has to close fd itself.
    fd_ = fd;
}

TFileStream::~TFileStream()
{
    // A destructor cannot report: a caller that cares about the result calls Close first.
    if (fd_ >= 0)
        ::close(fd_);
}

int TFileStream::Descriptor(const char* action) const
{
    if (fd_ < 0)
        FailFileWith(action, path_, "the file is not open");
    return fd_;
}

struct stat TFileStream::Stat() const
{
    struct stat st {};
    if (::fstat(Descriptor("examine"), &st) != 0)
        FailFile("examine", path_, errno);
    return st;
}

std::int64_t TFileStream::Size() const
{
    return static_cast<std::int64_t>(Stat().st_size);
}

void TFileStream::Seek(std::int64_t position)
{
    if (::lseek(Descriptor("seek in"), static_cast<off_t>(position), SEEK_SET) < 0) {
        FailFile("seek in", path_, errno);
    }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    const int fd = Descriptor("read");
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked. For 10 bytes of which 4 arrive, the next turn asks for
    // 6 at bytes + 4; only end of file leaves the result below count.
    while (done < count) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, bytes + done, count - done); });
        if (n < 0)
            FailFile("read", path_, errno);
        if (n == 0)
            break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    const int fd = Descriptor("write");
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    // A failure part way leaves the bytes already written in the file and the position behind
    // them; the exception does not tell how many.
    while (done < count) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes + done, count - done); });
        if (n < 0)
            FailFile("write", path_, errno);
        // Without this a write that makes no progress would loop forever.
        if (n == 0)
            FailFileWith("write", path_, "the system wrote nothing");
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TFileStream::Flush()
{
    if (::fsync(Descriptor("flush")) != 0)
        FailFile("flush", path_, errno);
}

void TFileStream::Truncate(std::int64_t size)
{
    // Growing the file fills the new part with zeros. After shrinking, the position may lie beyond
    // the end, so seek before the next write.
    const int fd = Descriptor("truncate");
    if (RetryOnInterrupt([&] { return ::ftruncate(fd, static_cast<off_t>(size)); }) != 0)
        FailFile("truncate", path_, errno);
}

void TFileStream::Close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;  // the descriptor is gone after close even when close reports an error
    // Not retried on an interrupt: Linux has freed the number by then, and another thread may
    // already have it for a different file.
    if (::close(fd) != 0)
        FailFile("close", path_, errno);
}

void TFileStream::SetPermissions(mode_t permissions)
{
    if (::fchmod(Descriptor("set the permissions of"), permissions) != 0) {
        FailFile("set the permissions of", path_, errno);
    }
}

void TFileStream::SetOwner(uid_t owner, gid_t group)
{
    // An owner or group of -1 leaves that one unchanged.
    if (::fchown(Descriptor("set the owner of"), owner, group) != 0)
        FailFile("set the owner of", path_, errno);
}

bool TFileStream::CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress)
{
    // Both descriptors are fetched before the copy begins, so a closed stream on either side
    // throws with nothing copied. The source may be open read-only.
    return CopySparse({source.Descriptor("copy"), source.path()}, {Descriptor("write"), path_}, size,
                      progress);
}

}  // namespace arcsaga
