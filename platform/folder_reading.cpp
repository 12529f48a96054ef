// Folder listings and small text files, without errors.
#include "platform/folder_reading.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace arcsaga {

namespace fs = std::filesystem;

// An error partway through the listing ends it but keeps the folders found so far, sorted by path.
std::vector<fs::path> SubFolders(const fs::path& folder)
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's own code, so an entry whose kind cannot be read is skipped
        // without ending the listing.
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string ReadSmallText(const fs::path& file, std::size_t maxBytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(maxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(maxBytes));
    // Cuts the zero padding to what was read: 10 bytes for a 10-byte file, none if it did not
    // open.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

}  // namespace arcsaga
