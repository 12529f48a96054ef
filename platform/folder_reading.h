// Reading folders and small text files where what cannot be read counts as empty: the search
// for prefixes and saves looks at folders that may be missing, unreadable or half made.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace arcsaga {

// The folders right inside a folder (links to folders included), in name order.
std::vector<std::filesystem::path> SubFolders(const std::filesystem::path& folder);

// The start of a text file, at most maxBytes of it.
std::string ReadSmallText(const std::filesystem::path& file, std::size_t maxBytes = 1 << 20);

}  // namespace arcsaga
