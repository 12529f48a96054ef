// pread in slices, posix_fadvise for the read-ahead, and the unlocked read-only open.
#include "platform/slice_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace arcsaga {

// Reads byte ranges of an open file at explicit offsets and tells the kernel which access pattern
// to expect. ReadAt does the reading and may come back short at the end of the file; Slice builds
// on it with a reused buffer and treats a short read as an error.
TSliceReader::TSliceReader(const TFileStream& file) : path_(file.path()), fd_(file.Descriptor("read"))
{
    // Only advice: the scan reads backwards, where the system's own read-ahead guesses wrong.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
}

std::size_t TSliceReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    auto* into = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // pread may deliver less than asked, so the loop goes on from done. With 4096 bytes wanted
        // at 10000 in a file of 12000, it gets 2000, then 0, and returns 2000.
        const ssize_t got =
            ::pread(fd_, into + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Kept before the message is built, since that may change errno.
            const int code = errno;
            throw EFileStreamError("cannot read \"" + path_ + "\": " + std::strerror(code), code);
        }
        if (got == 0)
            break;  // the end of the file
        done += static_cast<std::size_t>(got);
    }
    return done;
}

const std::uint8_t* TSliceReader::Slice(std::int64_t offset, std::size_t count)
{
    // The buffer only grows and is shared by all slices: the next call overwrites the bytes and
    // may move them, so use a returned pointer before then.
    if (buffer_.size() < count)
        buffer_.resize(count);
    const std::size_t got = ReadAt(offset, buffer_.data(), count);
    if (got < count) {
        throw EFileStreamError("cannot read \"" + path_ + "\": it ends at byte " +
                                   std::to_string(offset + static_cast<std::int64_t>(got)) +
                                   ", it was shortened while it was read",
                               EIO);
    }
    return buffer_.data();
}

void TSliceReader::ReadAhead(std::int64_t from, std::int64_t to) const
{
    // An empty range must not get through: posix_fadvise takes a length of 0 as "to the end of the
    // file".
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
