// pread in slices, posix_fadvise for the read-ahead, and the unlocked read-only open.
#include "savefile/slice_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arcsaga {

TSliceReader::TSliceReader(const TFileStream& file) : path_(file.path()), fd_(file.Descriptor("read"))
{
    // Only advice. The scan goes backwards, in chunks each read forwards: the system's own
    // read-ahead would read on past each chunk's end, into the bytes the scan has read already
    // (as much again, where it reads 8 MiB ahead); ReadAhead asks for the bytes below instead.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
}

std::size_t TSliceReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    auto* into = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, into + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            throw EFileStreamError("cannot read \"" + path_ + "\": " + std::strerror(code), code);
        }
        if (got == 0)
            break;  // the end of the file
        done += static_cast<std::size_t>(got);
    }
    return done;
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
