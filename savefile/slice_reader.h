// Reading a file in slices by pread, with read-ahead advice; no map, no signal handler, no Qt.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savefile/file_stream.h"

namespace arcsaga {

class TSliceReader {
public:
    // Reads the file open in `file`, which must outlive the reader. Its reads may come from
    // several threads at once. The system is told that the file is read in no particular order,
    // so that it reads ahead only where ReadAhead asks.
    explicit TSliceReader(const TFileStream& file);
    TSliceReader(const TSliceReader&) = delete;
    TSliceReader& operator=(const TSliceReader&) = delete;

    const std::string& path() const { return path_; }

    // Reads up to count bytes at offset into buffer and returns how many it read: fewer only
    // where the file ends. Interrupted reads are resumed. Throws EFileStreamError naming the file
    // and the system's reason when a read fails.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;
    // Reads from offset up as many of the count bytes as the system's cache holds, without
    // waiting for the disk, and returns how many it read: 0 when none are there, or where the
    // system cannot read without waiting. Throws EFileStreamError as ReadAt does.
    std::size_t ReadCached(std::int64_t offset, void* buffer, std::size_t count) const;
    // The count bytes at offset into buffer. Throws EFileStreamError when a read fails or the
    // file ends before them (it was shortened since it was measured).
    void ReadWhole(std::int64_t offset, void* buffer, std::size_t count) const;
    // The file's size now. Throws EFileStreamError when the system cannot tell it.
    std::int64_t Size() const;

    // The count bytes at offset, read into the reader's own buffer (reused by the next call, so
    // valid until then). Throws EFileStreamError when a read fails or the file ends before them
    // (it was shortened since it was measured).
    const std::uint8_t* Slice(std::int64_t offset, std::size_t count);

    // Asks the system to read [from, to) in the background. Only advice: a system that does not
    // take it reads the bytes when they are asked for.
    void ReadAhead(std::int64_t from, std::int64_t to) const;
    // Tells the system the file is now read forward, so that its own read-ahead runs again.
    void ReadInFileOrder() const;

private:
    std::string path_;
    int fd_;
    mutable std::atomic<bool> cacheReads_ = true;  // false once the system refused such a read
    std::vector<std::uint8_t> buffer_;
};

// Throws EFileStreamError (EIO): the file at path ends at byte endsAt, shorter than it was
// when it was measured.
[[noreturn]] void FailShortened(const std::string& path, std::int64_t endsAt);

// Another file, opened only to be read: no lock of any kind keeps its owner out, and nothing is
// ever written to it.
class TReadOnlyFile {
public:
    // Throws EFileStreamError when the file cannot be opened for reading.
    explicit TReadOnlyFile(const std::string& path);

    const std::string& path() const { return file_.path(); }
    std::int64_t Size() const { return file_.Size(); }
    // As TSliceReader::ReadAt: fewer bytes than asked for only where the file ends.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
    {
        return reader_.ReadAt(offset, buffer, count);
    }
    // As TSliceReader::ReadCached: what the system's cache holds from offset up, without waiting.
    std::size_t ReadCached(std::int64_t offset, void* buffer, std::size_t count) const
    {
        return reader_.ReadCached(offset, buffer, count);
    }
    // As TSliceReader's: advice only.
    void ReadAhead(std::int64_t from, std::int64_t to) const { reader_.ReadAhead(from, to); }
    void ReadInFileOrder() const { reader_.ReadInFileOrder(); }

private:
    TFileStream file_;
    TSliceReader reader_;
};

}  // namespace arcsaga
