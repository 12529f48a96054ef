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

// The I/O a run cannot avoid: read the file whole into fresh memory, write those bytes to a new
// copy and back over the file at offset 0, flushing both to disk. Throws std::system_error.
void ReadOnceWriteTwice(const std::string& path, const std::string& copyPath);

}  // namespace arcsaga::bench
