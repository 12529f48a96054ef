// Steam's roots, library lists and libraries.
#include "launchers/steam_places.h"

#include <algorithm>
#include <string>

#include "launchers/key_values.h"
#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

namespace {

// Finds Steam's libraries and hands their contents to the place list. AddSteamPlaces works in two
// passes: it first goes through the existing roots from SteamRoots, adding each root and what
// LibraryPathsInList reads from its list files, then walks the gathered libraries for Proton
// prefixes and game folders. Folders are compared by the path RealFolder gives, so a library named
// by several roots is walked once.
bool IsNumber(std::string_view word)
{
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has. Only A to Z are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The folders Steam lives in, the first of each real folder kept.
std::vector<fs::path> SteamRoots(const TSavePlaces& places)
{
    std::vector<fs::path> candidates;
    if (!places.home.empty()) {
        candidates.push_back(places.home / ".steam/steam");
        candidates.push_back(places.home / ".steam/root");
    }
    // With XDG_DATA_HOME unset this is the same folder as the .local/share one below; the check on
    // roots drops the second.
    if (!places.dataHome.empty())
        candidates.push_back(places.dataHome / "Steam");
    if (!places.home.empty()) {
        candidates.push_back(places.home / ".local/share/Steam");
        candidates.push_back(places.home / ".var/app/com.valvesoftware.Steam/.local/share/Steam");  // Flatpak
        candidates.push_back(places.home / ".var/app/com.valvesoftware.Steam/data/Steam");
        candidates.push_back(places.home / "snap/steam/common/.local/share/Steam");  // Snap
        // Snap with its hidden-folder layout (the snapd feature moving ~/snap to ~/.snap/data)
        candidates.push_back(places.home / ".snap/data/steam/common/.local/share/Steam");
    }
    std::vector<fs::path> roots;
    for (const fs::path& candidate : candidates) {
        if (!IsFolder(candidate))
            continue;
        const fs::path real = RealFolder(candidate);
        if (std::find(roots.begin(), roots.end(), real) == roots.end())
            roots.push_back(real);
    }
    return roots;
}

}  // namespace

// Both forms of entry yield a path: "0" { "path" "/mnt/a" } gives /mnt/a and "1" "/mnt/b" gives
// /mnt/b, while contentstatsid is skipped because its key is no number. The paths collected are
// returned even when isList comes out false.
std::vector<fs::path> LibraryPathsInList(std::string_view text, bool* isList)
{
    std::vector<fs::path> paths;
    const auto add = [&paths](const std::string& path) {
        if (!path.empty() && path.front() == '/')
            paths.emplace_back(path);
    };
    bool whole = false;
    bool found = false;
    for (const TKeyValue& top : ParseKeyValues(text, &whole)) {
        if (!SameIgnoringCase(top.key, "libraryfolders") || !top.isBlock)
            continue;
        found = true;
        for (const TKeyValue& entry : top.entries) {
            if (!IsNumber(entry.key))
                continue;  // contentstatsid, TimeNextStatsReport ...
            if (entry.isBlock) {
                if (const TKeyValue* path = entry.Find("path"); path != nullptr && !path->isBlock)
                    add(path->value);
            } else {
                add(entry.value);
            }
        }
    }
    if (isList != nullptr)
        *isList = whole && found;
    return paths;
}

// Takes one listing and goes through it twice, so that an exact match wins wherever it stands:
// with SteamApps and steamapps both there, asking for steamapps gives the second.
fs::path ChildIgnoringCase(TFolderReader& reader, const fs::path& folder, std::string_view name)
{
    const std::vector<TFolderEntry> entries = reader.Entries(folder);
    for (const TFolderEntry& entry : entries) {
        if (entry.name == name)
            return folder / entry.name;
    }
    for (const TFolderEntry& entry : entries) {
        if (SameIgnoringCase(entry.name, name))
            return folder / entry.name;
    }
    return {};
}

void AddSteamPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader)
{
    std::vector<fs::path> libraries;
    // A listed library whose folder is not there, say on an unmounted drive, is left out; a root
    // that its own list names again is dropped as a repeat.
    const auto addLibrary = [&libraries](const fs::path& library) {
        if (!IsFolder(library))
            return;
        const fs::path real = RealFolder(library);
        if (std::find(libraries.begin(), libraries.end(), real) == libraries.end())
            libraries.push_back(real);
    };
    for (const fs::path& root : SteamRoots(places)) {
        addLibrary(root);
        std::vector<fs::path> lists;
        if (const fs::path steamapps = ChildIgnoringCase(reader, root, "steamapps"); !steamapps.empty())
            lists.push_back(steamapps / "libraryfolders.vdf");
        // This file is read as well as the one in steamapps, not in place of it; addLibrary merges
        // what both name.
        lists.push_back(root / "config/libraryfolders.vdf");
        for (const fs::path& file : lists) {
            if (const std::optional<std::string> text = list.ReadFile("Steam", file)) {
                bool isList = false;
                // Libraries are taken before isList is looked at, so a broken list is reported but
                // still gives the paths that could be read from it.
                for (const fs::path& library : LibraryPathsInList(*text, &isList)) addLibrary(library);
                if (!isList)
                    list.Broken("Steam", file);
            }
        }
    }
    for (const fs::path& library : libraries) {
        const fs::path steamapps = ChildIgnoringCase(reader, library, "steamapps");
        if (steamapps.empty())
            continue;
        if (const fs::path compatdata = ChildIgnoringCase(reader, steamapps, "compatdata");
            !compatdata.empty()) {
            // A folder compatdata/620 becomes the prefix compatdata/620/pfx, labelled "Proton
            // 620".
            for (const fs::path& game : SubFolders(reader, compatdata))
                list.AddPrefix("Steam", "Proton " + game.filename().string(), game / "pfx");
        }
        if (const fs::path common = ChildIgnoringCase(reader, steamapps, "common"); !common.empty()) {
            for (const fs::path& game : SubFolders(reader, common))
                list.AddGameFolder("Steam", game.filename().string(), game);
        }
    }
}

}  // namespace arcsaga
