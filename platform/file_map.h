// A read-only map of an open file's bytes, for reading it without a private copy; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_stream.h"

namespace arcsaga {

class TFileMap {
public:
    // Maps the first `size` bytes of the open file, shared and read-only, so that the bytes read
    // are those on disk and only the file's own pages use memory. An empty map (size 0) maps
    // nothing. Throws EFileStreamError when the system refuses the map.
    TFileMap(const TFileStream& file, std::size_t size);
    ~TFileMap();
    TFileMap(const TFileMap&) = delete;
    TFileMap& operator=(const TFileMap&) = delete;

    const std::uint8_t* data() const { return data_; }  // nullptr when empty
    std::size_t size() const { return size_; }

    // Runs `read`, which reads mapped bytes. If the file has been shortened under the map, a read
    // of a page it no longer holds ends `read` there and throws EFileStreamError (EIO), instead of
    // the bus error that would kill the program. `read` must hold no objects that need destroying
    // at the moment it touches the map, since it is left without unwinding.
    void Read(const std::function<void()>& read) const;

    // Asks the system to read [from, to) ahead, in the background.
    void Prefetch(std::size_t from, std::size_t to) const;

private:
    std::string path_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace arcsaga
