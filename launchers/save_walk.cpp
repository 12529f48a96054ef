// The bounded walk below each place.
#include "launchers/save_walk.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace arcsaga {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view part, std::string_view lower)
{
    return std::equal(part.begin(), part.end(), lower.begin(), lower.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

struct TWalkStart {
    fs::path folder;
    int depth;                              // the deepest level below it that is read
    std::vector<std::string_view> skipped;  // names right inside it left out (lower case)
};

// The places inside a prefix where Windows programs keep their files, the older Wine names
// ("My Documents", "Application Data") included.
std::vector<TWalkStart> PrefixStarts(TFolderReader& reader, const fs::path& prefix)
{
    const fs::path drive = prefix / "drive_c";
    // The drive's root holds C:\<game>, C:\GOG Games\<game>, Program Files and ProgramData, one
    // level more than a usual place; Windows itself and the users' folders are left to their own
    // walks.
    std::vector<TWalkStart> starts{{drive, kSaveFolderDepth + 1, {"windows", "users"}}};
    for (const fs::path& user : SubFolders(reader, drive / "users")) {
        for (const char* folder : {"Documents", "My Documents", "Saved Games", "AppData", "Application Data",
                                   "Local Settings/Application Data"}) {
            starts.push_back({user / folder, kSaveFolderDepth, {}});
        }
    }
    return starts;
}

class TSaveWalk {
public:
    TSaveWalk(TFolderReader& reader, std::stop_token stop, const std::function<void(TFoundSave)>& found)
        : reader_(reader), stop_(std::move(stop)), found_(found)
    {
    }

    void Place(const TGamePlace& place)
    {
        place_ = &place;
        if (place.kind == TGamePlace::TKind::Prefix) {
            for (const TWalkStart& start : PrefixStarts(reader_, place.folder))
                Walk(start.folder, start.depth, start.skipped);
        } else {
            Walk(place.folder, kSaveFolderDepth, {});
        }
    }

private:
    void Walk(const fs::path& folder, int depth, const std::vector<std::string_view>& skipped)
    {
        if (stop_.stop_requested())
            return;
        std::vector<fs::path> below;
        for (const TFolderEntry& entry : reader_.Entries(folder)) {
            if (entry.kind == TFolderEntry::TKind::File && IsSaveFileName(entry.name))
                Add(folder / entry.name, entry.modified);
            const bool skip = std::any_of(skipped.begin(), skipped.end(), [&entry](std::string_view name) {
                return SameIgnoringCase(entry.name, name);
            });
            // A link to a folder may lead back up or out of the prefix (Wine links drive letters
            // to / and ~). Hidden folders are a Linux program's (Wine links a user's Documents to
            // the home folder itself), and another prefix inside is a place of its own.
            if (depth > 0 && !skip && !entry.isLink && entry.kind == TFolderEntry::TKind::Folder &&
                entry.name.front() != '.' && entry.name != "drive_c")
                below.push_back(folder / entry.name);
        }
        for (const fs::path& sub : below) Walk(sub, depth - 1, {});
    }

    void Add(const fs::path& file, std::chrono::system_clock::time_point saved)
    {
        std::error_code error;
        fs::path real = fs::canonical(file, error);
        if (error)
            real = file;
        if (!seen_.insert(real).second)
            return;
        found_({std::move(real), saved, place_->launcher, place_->place});
    }

    TFolderReader& reader_;
    std::stop_token stop_;
    const std::function<void(TFoundSave)>& found_;
    const TGamePlace* place_ = nullptr;
    std::set<fs::path> seen_;
};

}  // namespace

bool IsSaveFileName(std::string_view name)
{
    constexpr std::string_view kStart = "avsave";
    constexpr std::string_view kEnd = ".dat";
    if (name.size() < kStart.size() + kEnd.size())
        return false;
    return SameIgnoringCase(name.substr(0, kStart.size()), kStart) &&
           SameIgnoringCase(name.substr(name.size() - kEnd.size()), kEnd);
}

void FindSaves(const std::vector<TGamePlace>& places, TFolderReader& reader, std::stop_token stop,
               const std::function<void(TFoundSave)>& found)
{
    TSaveWalk walk(reader, stop, found);
    for (const TGamePlace& place : places) {
        if (stop.stop_requested())
            return;
        walk.Place(place);
    }
}

}  // namespace arcsaga
