// Reading a launcher's small files without trusting what lies at their names: a FIFO, a device
// or a socket there would block a plain open or read for good.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace arcsaga {

// What reading a file gave: its start, or why there is none.
struct TFileRead {
    enum class TProblem {
        None,
        Missing,     // nothing at the name (or a folder on the way is missing)
        NotRegular,  // a folder, a FIFO, a device or a socket
        Unreadable,  // it could not be opened or read: error says why
    };
    std::optional<std::string> text;
    TProblem problem = TProblem::None;
    int error = 0;  // the errno of Unreadable
};

// The start of a regular file, at most maxBytes of it, or why nothing regular can be read there.
// The name is checked first, opened without blocking (O_NONBLOCK) and checked again through the
// open descriptor, so that a FIFO put there in between blocks nothing either.
TFileRead ReadRegularFileOrWhy(const std::filesystem::path& file, std::size_t maxBytes = 4 << 20);

// The same without the reason: nullopt when nothing regular can be read there.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes = 4 << 20);

// Why nothing regular can be read at the name (links followed), without opening it; None for a
// regular file.
TFileRead::TProblem RegularFileProblem(const std::filesystem::path& file, int& error);

// Whether the name leads (links followed) to a regular file.
bool IsRegularFile(const std::filesystem::path& file);

// Whether the name leads (links followed) to a folder.
bool IsFolder(const std::filesystem::path& folder);

}  // namespace arcsaga
