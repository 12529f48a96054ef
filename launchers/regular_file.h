// Reading a launcher's small files without trusting what lies at their names: a FIFO, a device
// or a socket there would block a plain open or read for good.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace arcsaga {

// The start of a regular file, at most maxBytes of it; nullopt when nothing regular can be read
// there (missing, unreadable, a folder, a FIFO, a device, a socket). The name is checked first,
// opened without blocking (O_NONBLOCK) and checked again through the open descriptor, so that
// a FIFO put there in between blocks nothing either.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes = 4 << 20);

// Whether the name leads (links followed) to a regular file.
bool IsRegularFile(const std::filesystem::path& file);

// Whether the name leads (links followed) to a folder.
bool IsFolder(const std::filesystem::path& folder);

}  // namespace arcsaga
