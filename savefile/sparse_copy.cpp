// The sparse copy: data extents by copy_file_range, or by pread and pwrite, holes skipped.
#include "savefile/sparse_copy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "savefile/file_error.h"
#include "savefile/retry_eintr.h"

namespace arcsaga {

namespace {

constexpr std::size_t kCopyBufferSize = std::size_t{1} << 20;  // of the read-write copy

// Starts writing [at, at + length) of the copy to the disk, without waiting for it: the disk
// works on one piece while the next is copied, so that the flush that follows the copy finds
// little left to write. Only advice: the flush still makes the copy last, and reports what
// failed. A file system that takes no such advice (EINVAL, ESPIPE, ENOSYS, EOPNOTSUPP) is left
// to the flush.
void StartWriting(const TCopyEnd& to, off_t at, off_t length)
{
    if (RetryOnInterrupt([&] { return ::sync_file_range(to.fd, at, length, SYNC_FILE_RANGE_WRITE); }) == 0)
        return;
    if (errno != EINVAL && errno != ESPIPE && errno != ENOSYS && errno != EOPNOTSUPP)
        FailFile("write to", to.path, errno);
}

// Whether a failed copy_file_range means only that the kernel cannot copy between these files.
bool KernelCannotCopy(int code)
{
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == EINVAL;
}

class TCopy {
public:
    TCopy(TCopyEnd from, TCopyEnd to) : from_(from), to_(to) {}

    // Copies [at, at + length) to the same place in `to`.
    void Range(off_t at, off_t length)
    {
        while (length > 0) {
            const off_t n = kernelCopies_ ? KernelPiece(at, length) : BufferedPiece(at, length);
            at += n;
            length -= n;
        }
    }

private:
    // One piece by the kernel; 0 when it turned out that the kernel cannot copy these files.
    off_t KernelPiece(off_t at, off_t length)
    {
        loff_t inAt = at;
        loff_t outAt = at;
        const ssize_t n = RetryOnInterrupt([&] {
            return ::copy_file_range(from_.fd, &inAt, to_.fd, &outAt, static_cast<std::size_t>(length), 0);
        });
        if (n < 0) {
            if (!KernelCannotCopy(errno))
                FailFile("copy to", to_.path, errno);
            kernelCopies_ = false;
            return 0;
        }
        if (n == 0)
            FailFileWith("copy", from_.path, "the file ended before its size");
        return n;
    }

    off_t BufferedPiece(off_t at, off_t length)
    {
        if (!buffer_)
            buffer_ = std::make_unique<std::uint8_t[]>(kCopyBufferSize);
        const auto piece = static_cast<std::size_t>(std::min<off_t>(length, kCopyBufferSize));
        const ssize_t got = RetryOnInterrupt([&] { return ::pread(from_.fd, buffer_.get(), piece, at); });
        if (got < 0)
            FailFile("read", from_.path, errno);
        if (got == 0)
            FailFileWith("copy", from_.path, "the file ended before its size");
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = RetryOnInterrupt([&] {
                return ::pwrite(to_.fd, buffer_.get() + done, static_cast<std::size_t>(got - done),
                                at + done);
            });
            if (n < 0)
                FailFile("write", to_.path, errno);
            done += n;
        }
        return got;
    }

    TCopyEnd from_;
    TCopyEnd to_;
    bool kernelCopies_ = true;
    std::unique_ptr<std::uint8_t[]> buffer_;  // made only when the kernel cannot copy
};

}  // namespace

bool CopySparse(TCopyEnd from, TCopyEnd to, std::int64_t size, const TCopyProgress& progress,
                std::int64_t piece)
{
    struct stat source {};
    if (::fstat(from.fd, &source) != 0)
        FailFile("examine", from.path, errno);
    if (source.st_size < size)
        FailFileWith("copy", from.path, "the file ended before its size");

    TCopy copy(from, to);
    const auto end = static_cast<off_t>(size);
    for (off_t at = 0; at < end;) {
        off_t data = ::lseek(from.fd, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;  // nothing but a hole up to the end
            if (errno != EINVAL)
                FailFile("examine", from.path, errno);
            data = at;  // a system that cannot tell holes: everything is data
        }
        if (data >= end)
            break;
        off_t hole = ::lseek(from.fd, data, SEEK_HOLE);
        if (hole < 0) {
            if (errno != EINVAL)
                FailFile("examine", from.path, errno);
            hole = end;
        }
        // One piece at most before the next word to the progress.
        hole = std::min({hole, end, data + static_cast<off_t>(piece)});
        copy.Range(data, hole - data);
        StartWriting(to, data, hole - data);
        at = hole;
        if (progress && at < end && !progress(at, size))
            return false;
    }
    // A hole at the end has no data to copy: the length alone makes it. (Only then: setting a
    // length the file already has still costs a file system's truncation work.)
    struct stat copied {};
    if (::fstat(to.fd, &copied) != 0)
        FailFile("examine", to.path, errno);
    if (copied.st_size != end && RetryOnInterrupt([&] { return ::ftruncate(to.fd, end); }) != 0)
        FailFile("set the length of", to.path, errno);
    return true;
}

}  // namespace arcsaga
