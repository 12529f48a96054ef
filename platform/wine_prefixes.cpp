// Finding the Wine prefixes of Wine, Proton, Lutris and Bottles.
#include "platform/wine_prefixes.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/folder_reading.h"
#include "platform/steam_libraries.h"

namespace arcsaga {

namespace {

namespace fs = std::filesystem;

// Collects candidate prefix folders from each launcher's usual places and keeps those that really
// hold a drive_c. WinePrefixes passes one TPrefixList through all the sources, so the filtering
// and the removal of duplicates happen in its Add, and the sources may offer folders freely. The
// order of the sources is the order of the result. Lutris's game files are read by a small line
// scanner, not a full YAML parser.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

class TPrefixList {
public:
    void Add(const fs::path& prefix)
    {
        std::error_code error;
        if (prefix.empty() || !fs::is_directory(prefix / "drive_c", error))
            return;
        // Links are resolved before comparing, so a prefix reached by two paths is listed once, at
        // the place where it was first found.
        fs::path real = fs::canonical(prefix, error);
        if (error)
            real = prefix;
        if (std::find(prefixes_.begin(), prefixes_.end(), real) == prefixes_.end())
            prefixes_.push_back(real);
    }
    // Moves the list out, so call it last.
    std::vector<fs::path> Take() { return std::move(prefixes_); }

private:
    std::vector<fs::path> prefixes_;
};

void AddLutris(TPrefixList& list, const TSavePlaces& places)
{
    // Older Lutris keeps its game files under the config folder, newer ones under the data folder.
    for (const fs::path& base : {places.configHome, places.dataHome}) {
        // An empty base would turn "lutris/games" into a path relative to the current folder.
        if (base.empty())
            continue;
        std::error_code error;
        std::vector<fs::path> files;
        // A missing or unreadable folder sets error, which ends the loop without throwing; files
        // gathered before a failing step are still used.
        for (fs::directory_iterator it(base / "lutris/games", error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".yml")
                files.push_back(it->path());
        }
        // Directory order is unspecified; sorting keeps the result the same from run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            for (const fs::path& prefix : PrefixesInLutrisGame(ReadSmallText(file), places.home))
                list.Add(prefix);
        }
    }
    // Lutris installs into ~/Games/<game> by default, the prefix being the game's folder.
    if (!places.home.empty()) {
        // Games without a prefix of their own need no check here, as Add drops folders that lack a
        // drive_c.
        for (const fs::path& game : SubFolders(places.home / "Games")) list.Add(game);
    }
}

void AddBottles(TPrefixList& list, const TSavePlaces& places)
{
    std::vector<fs::path> bases;
    if (!places.dataHome.empty())
        bases.push_back(places.dataHome / "bottles/bottles");
    if (!places.home.empty())
        bases.push_back(places.home / ".var/app/com.usebottles.bottles/data/bottles/bottles");  // Flatpak
    for (const fs::path& base : bases) {
        for (const fs::path& bottle : SubFolders(base)) list.Add(bottle);
    }
}

}  // namespace

std::vector<fs::path> PrefixesInLutrisGame(std::string_view text, const fs::path& home)
{
    std::vector<fs::path> prefixes;
    bool inGame = false;
    std::size_t pos = 0;
    // A last line without a newline sets pos to size + 1, which ends the loop. Empty text gives
    // one empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string_view content = Trimmed(line);
        // Also guards line.front() below: content that is not empty means the line is not empty
        // either.
        if (content.empty() || content.front() == '#')
            continue;
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (!indented) {
            // Each unindented line decides anew, so the next top-level key closes the game
            // section.
            inGame = content == "game:";
            continue;
        }
        if (!inGame || content.substr(0, 7) != "prefix:")
            continue;
        std::string_view value = Trimmed(content.substr(7));
        // The size test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // With home /home/u, the value "~/Games/x" becomes /home/u/Games/x. Relative paths, and
        // "~/" paths when home is empty, match neither branch and are dropped.
        if (value.substr(0, 2) == "~/" && !home.empty())
            prefixes.push_back(home / value.substr(2));
        else if (!value.empty() && value.front() == '/')
            prefixes.emplace_back(value);
    }
    return prefixes;
}

std::vector<fs::path> WinePrefixes(const TSavePlaces& places)
{
    TPrefixList list;
    // An empty winePrefix needs no test here, because Add ignores it.
    list.Add(places.winePrefix);
    if (!places.home.empty())
        list.Add(places.home / ".wine");
    for (const fs::path& library : SteamLibraries(places)) {
        for (const fs::path& game : SubFolders(library / "steamapps/compatdata")) list.Add(game / "pfx");
    }
    AddLutris(list, places);
    AddBottles(list, places);
    return list.Take();
}

}  // namespace arcsaga
