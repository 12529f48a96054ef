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

}  // namespace arcsaga::bench
