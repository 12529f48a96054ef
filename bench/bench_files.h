// Files on disk for the whole-run benchmark: a temporary folder and the I/O baseline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace arcsaga::bench {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes size bytes to a new file at path (throws on failure).
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The I/O a change cannot avoid: read the file once, write its bytes once to the backup, flush
// both to disk (fsync). Throws std::system_error.
void ReadOnceBackUpOnce(const std::string& path, const std::string& backupPath);

// A file of `size` bytes that are all a hole (ftruncate of a new file).
void MakeSparseFile(const std::string& path, std::int64_t size);

// A file of `copies` copies of the size bytes at data, flushed to disk (no holes).
void WriteCopies(const std::string& path, const std::uint8_t* data, std::size_t size, int copies);

// Drops the file's pages from the page cache (posix_fadvise DONTNEED after an fsync), so that the
// next read comes from the disk. Needs no root, and leaves other files' pages alone.
void DropFromCache(const std::string& path);

// The whole file read forwards in 4 MiB pieces by pread into one buffer; with memchr, each piece
// is also searched for the absent byte (throws if it is found). Returns the bytes read.
std::int64_t ReadForward(const std::string& path, bool memchr);

// Both files read forwards together in 1 MiB pieces and compared byte by byte, as cmp -l does;
// returns how many bytes differ. Throws std::system_error.
std::int64_t CompareForward(const std::string& path, const std::string& otherPath);

}  // namespace arcsaga::bench
