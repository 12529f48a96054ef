// The bounded search for save folders in Wine prefixes.
#include "platform/save_folders.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "platform/folder_reading.h"
#include "platform/wine_prefixes.h"

namespace arcsaga {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The places inside a prefix where Windows programs keep their files, the older Wine names
// ("My Documents", "Application Data") included.
std::vector<fs::path> UsualPlaces(const fs::path& prefix)
{
    const fs::path drive = prefix / "drive_c";
    std::vector<fs::path> places{drive / "Program Files", drive / "Program Files (x86)"};
    for (const fs::path& user : SubFolders(drive / "users")) {
        for (const char* folder : {"Documents", "My Documents", "Saved Games", "AppData", "Application Data",
                                   "Local Settings/Application Data"}) {
            places.push_back(user / folder);
        }
    }
    return places;
}

class TSaveSearch {
public:
    explicit TSaveSearch(Clock::time_point deadline) : deadline_(deadline) {}

    // Walks a folder that is depth levels below its usual place.
    void Walk(const fs::path& folder, int depth)
    {
        if (TimeIsUp())
            return;
        std::vector<fs::path> below;
        bool holdsSave = false;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            if (!holdsSave && IsSaveFileName(it->path().filename().string()) &&
                it->is_regular_file(kindError))
                holdsSave = true;
            // A link to a folder may lead back up or out of the prefix (Wine links drive letters
            // to / and ~).
            if (depth < kSaveFolderDepth && !it->is_symlink(kindError) && it->is_directory(kindError))
                below.push_back(it->path());
        }
        if (holdsSave)
            Add(folder);
        std::sort(below.begin(), below.end());
        for (const fs::path& sub : below) Walk(sub, depth + 1);
    }

    bool TimeIsUp()
    {
        if (!timeUp_ && Clock::now() >= deadline_)
            timeUp_ = true;
        return timeUp_;
    }

    TSaveFolders Take() { return {std::move(folders_), !timeUp_}; }

private:
    void Add(const fs::path& folder)
    {
        std::error_code error;
        fs::path real = fs::canonical(folder, error);
        if (error)
            real = folder;
        if (std::find(folders_.begin(), folders_.end(), real) == folders_.end())
            folders_.push_back(real);
    }

    Clock::time_point deadline_;
    bool timeUp_ = false;
    std::vector<fs::path> folders_;
};

}  // namespace

bool IsSaveFileName(std::string_view name)
{
    constexpr std::string_view kStart = "avsave";
    constexpr std::string_view kEnd = ".dat";
    if (name.size() < kStart.size() + kEnd.size())
        return false;
    const auto same = [](std::string_view part, std::string_view lower) {
        return std::equal(part.begin(), part.end(), lower.begin(), lower.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    return same(name.substr(0, kStart.size()), kStart) && same(name.substr(name.size() - kEnd.size()), kEnd);
}

TSaveFolders FindSaveFolders(const TSavePlaces& places, Clock::duration budget)
{
    TSaveSearch search(Clock::now() + budget);
    if (search.TimeIsUp())
        return search.Take();
    for (const fs::path& prefix : WinePrefixes(places)) {
        // The usual place itself may be a link (Wine links a user's Documents to ~/Documents).
        for (const fs::path& place : UsualPlaces(prefix)) search.Walk(place, 0);
    }
    return search.Take();
}

}  // namespace arcsaga
