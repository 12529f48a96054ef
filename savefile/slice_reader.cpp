// pread in slices, reads from the cache alone (preadv2 without waiting), posix_fadvise for the
// read-ahead, and the unlocked read-only open.
#include "savefile/slice_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace arcsaga {

TSliceReader::TSliceReader(const TFileStream& file) : path_(file.path()), fd_(file.Descriptor("read"))
{
    // Only advice. The scan goes backwards, in chunks each read forwards: the system's own
    // read-ahead would read on past each chunk's end, into the bytes the scan has read already
    // (as much again, where it reads 8 MiB ahead); ReadAhead asks for the bytes below instead.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
}

namespace {

// Reads count bytes by calls of once(done) (a pread of some kind at the done-th byte, returning
// what the system returns) until all are read or the file ends; resumes interrupted reads. A
// failure for which stops(errno) holds ends the reading there; any other throws, naming the
// file and the system's reason. Returns the bytes read.
template <class Once, class Stops>
std::size_t ReadPieces(const std::string& path, std::size_t count, Once once, Stops stops)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = once(done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (stops(errno))
                break;
            const int code = errno;
            throw EFileStreamError("cannot read \"" + path + "\": " + std::strerror(code), code);
        }
        if (got == 0)
            break;  // the end of the file
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

std::size_t TSliceReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    auto* into = static_cast<std::uint8_t*>(buffer);
    return ReadPieces(
        path_, count,
        [&](std::size_t done) {
            return ::pread(fd_, into + done, count - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
        },
        [](int) { return false; });
}

std::size_t TSliceReader::ReadCached(std::int64_t offset, void* buffer, std::size_t count) const
{
#ifdef RWF_NOWAIT
    if (!cacheReads_.load(std::memory_order_relaxed))
        return 0;
    auto* into = static_cast<std::uint8_t*>(buffer);
    return ReadPieces(
        path_, count,
        [&](std::size_t done) {
            iovec piece{into + done, count - done};
            return ::preadv2(fd_, &piece, 1, static_cast<off_t>(offset) + static_cast<off_t>(done),
                             RWF_NOWAIT);
        },
        [this](int code) {
            // The kernel or the file system cannot read so: the reads wait from now on.
            if (code == EOPNOTSUPP || code == ENOSYS)
                cacheReads_ = false;
            return code == EAGAIN || !cacheReads_;  // EAGAIN: the next page is not in the cache
        });
#else
    static_cast<void>(offset);
    static_cast<void>(buffer);
    static_cast<void>(count);
    return 0;
#endif
}

void TSliceReader::ReadWhole(std::int64_t offset, void* buffer, std::size_t count) const
{
    const std::size_t got = ReadAt(offset, buffer, count);
    if (got < count)
        FailShortened(path_, offset + static_cast<std::int64_t>(got));
}

void FailShortened(const std::string& path, std::int64_t endsAt)
{
    throw EFileStreamError("cannot read \"" + path + "\": it ends at byte " + std::to_string(endsAt) +
                               ", it was shortened while it was read",
                           EIO);
}

const std::uint8_t* TSliceReader::Slice(std::int64_t offset, std::size_t count)
{
    if (buffer_.size() < count)
        buffer_.resize(count);
    ReadWhole(offset, buffer_.data(), count);
    return buffer_.data();
}

std::int64_t TSliceReader::Size() const
{
    struct stat now {};
    if (::fstat(fd_, &now) != 0) {
        const int code = errno;
        throw EFileStreamError("cannot examine \"" + path_ + "\": " + std::strerror(code), code);
    }
    return static_cast<std::int64_t>(now.st_size);
}

void TSliceReader::ReadAhead(std::int64_t from, std::int64_t to) const
{
    if (from < to)
        ::posix_fadvise(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from), POSIX_FADV_WILLNEED);
}

void TSliceReader::ReadInFileOrder() const
{
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TReadOnlyFile::TReadOnlyFile(const std::string& path)
    : file_(path, TFileStream::Mode::OpenReadOnly), reader_(file_)
{
}

}  // namespace arcsaga
