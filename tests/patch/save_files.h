// Test helpers for real save files: a private temporary folder, whole-file reads and writes, records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/record_layout.h"
#include "support/planting.h"
#include "tools/sample_save.h"

namespace arcsaga::test {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own for one test (mkdtemp), removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& parent = std::filesystem::temp_directory_path().string())
    {
        std::string pattern = parent + "/arcsaga-patch-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed in " + parent);
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;  // a failed clean-up must not hide the test's own result
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// In one read, so that a save of many MiB is read at the disk's speed.
inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

// A file image of size bytes, each byte a repeating pattern that holds no small words
// (0xE1, 0xE2, ... 0xEF), so that no record is found there by chance.
inline Bytes Filler(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0xE1 + i % 15);
    return bytes;
}

// A test save: size bytes of the filler, with the plantings put in.
inline Bytes Image(std::size_t size, std::initializer_list<Planting> plantings = {})
{
    return Planted(Filler(size), plantings);
}

}  // namespace arcsaga::test
