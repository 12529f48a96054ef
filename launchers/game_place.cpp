// Places named once each, and how they are shown.
#include "launchers/game_place.h"

#include <algorithm>
#include <system_error>

#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

namespace {

// Whether folder is path or lies above it, as whole components.
bool Holds(const fs::path& folder, const fs::path& path)
{
    // The comparison works on the text of the paths, not on the disk. For folder /a/b, the path
    // /a/b/c gives "c" and is held, while /a/bc gives "../bc" and is not; the folder itself gives
    // "." and counts as held.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string PlaceText(const std::string& launcher, const std::string& place)
{
    if (place.empty())
        return launcher;
    // Steam's places are numbers and tool names, read as a note to the launcher; the others are
    // names the player gave.
    if (launcher == "Steam")
        return launcher + "（" + place + "）";
    return launcher + "：" + place;
}

const TGamePlace* PlaceHolding(const std::vector<TGamePlace>& places, const fs::path& path)
{
    const TGamePlace* best = nullptr;
    std::size_t bestLength = 0;
    for (const TGamePlace& place : places) {
        const std::size_t length = place.folder.native().size();
        // Folders that hold the same path lie inside one another, so the longest name is the
        // deepest; between equal ones the first in the list stays. The result points into places
        // and is valid only until that vector changes.
        if (Holds(place.folder, path) && (best == nullptr || length > bestLength)) {
            best = &place;
            bestLength = length;
        }
    }
    return best;
}

bool IsPrefix(const fs::path& folder)
{
    // Without the test for empty, "drive_c" would be looked up in the working directory.
    return !folder.empty() && IsFolder(folder / "drive_c");
}

fs::path RealFolder(const fs::path& folder)
{
    std::error_code error;
    // canonical fails for a folder that does not exist; the fallback then tidies "." and ".." in
    // the text without following links.
    fs::path real = fs::canonical(folder, error);
    return error ? folder.lexically_normal() : real;
}

std::string HomeShortened(const fs::path& path, const fs::path& home)
{
    if (!home.empty()) {
        const fs::path relative = path.lexically_relative(home);
        if (!relative.empty() && *relative.begin() != "..") {
            // With home /home/u, /home/u itself becomes "~" and /home/u/Games becomes "~/Games".
            return relative == "." ? std::string("~") : "~/" + relative.string();
        }
    }
    return path.string();
}

bool TGamePlaceList::AddPrefix(const std::string& launcher, const std::string& place, const fs::path& folder)
{
    if (!IsPrefix(folder))
        return false;
    return Add({launcher, place, RealFolder(folder), TGamePlace::TKind::Prefix});
}

bool TGamePlaceList::AddGameFolder(const std::string& launcher, const std::string& place,
                                   const fs::path& folder)
{
    if (folder.empty() || !IsFolder(folder))
        return false;
    return Add({launcher, place, RealFolder(folder), TGamePlace::TKind::GameFolder});
}

bool TGamePlaceList::Add(TGamePlace place)
{
    // Folders compare equal here because both callers pass them through RealFolder first. The kind
    // is not compared, so a folder known as a prefix is not added again as a game folder. False
    // can therefore mean "already known" as well as "no prefix".
    if (std::any_of(places_.begin(), places_.end(),
                    [&place](const TGamePlace& known) { return known.folder == place.folder; }))
        return false;
    places_.push_back(std::move(place));
    return true;
}

std::optional<std::string> TGamePlaceList::ReadFile(const std::string& launcher, const fs::path& file)
{
    TFileRead read = ReadRegularFileOrWhy(file);
    if (std::optional<TUnusedFile> unused = UnusedFileOf(read, launcher, file))
        PassOver(std::move(*unused));
    return std::move(read.text);
}

void TGamePlaceList::Broken(const std::string& launcher, const fs::path& file)
{
    PassOver({launcher, file, TUnusedFile::TWhy::Broken, 0});
}

void TGamePlaceList::PassOver(TUnusedFile file)
{
    // A file that fails in the same way twice is listed once.
    if (std::find(unused_.begin(), unused_.end(), file) == unused_.end())
        unused_.push_back(std::move(file));
}

}  // namespace arcsaga
