// The one seam through which the save search reads folders: the real disk, or in tests a
// folder whose reads never return.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace arcsaga {

struct TFolderEntry {
    enum class TKind { File, Folder, Other };
    std::string name;                                // as the folder holds it, bytes as they are
    TKind kind = TKind::Other;                       // links followed
    bool isLink = false;                             // the name itself is a symbolic link
    std::chrono::system_clock::time_point modified;  // of a file: when it was last written
};

class TFolderReader {
public:
    virtual ~TFolderReader() = default;
    // The entries of a folder, in name order; empty when it cannot be read.
    virtual std::vector<TFolderEntry> Entries(const std::filesystem::path& folder) = 0;
};

// The disk itself: readdir and a stat of each entry.
class TDiskFolderReader : public TFolderReader {
public:
    std::vector<TFolderEntry> Entries(const std::filesystem::path& folder) override;
};

// The sub-folders of a folder (links to folders included), in name order.
std::vector<std::filesystem::path> SubFolders(TFolderReader& reader, const std::filesystem::path& folder);

}  // namespace arcsaga
