// Steam's folders and the libraries its libraryfolders.vdf lists.
#include "platform/steam_libraries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "platform/folder_reading.h"

namespace arcsaga {

namespace {

namespace fs = std::filesystem;

// The next quoted word of a KeyValues text from pos on, with its escapes (\\ and \") undone;
// braces and words without quotes are skipped. nullopt at the end of the text.
std::optional<std::string> NextWord(std::string_view text, std::size_t& pos)
{
    pos = text.find('"', pos);
    if (pos == std::string_view::npos)
        return std::nullopt;
    std::string word;
    for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
        if (text[pos] == '\\' && pos + 1 < text.size())
            ++pos;
        word += text[pos];
    }
    ++pos;
    return word;
}

bool IsNumber(const std::string& word)
{
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The folder a path names, links followed, so that one library reached by two roads counts once.
fs::path Real(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? path : real;
}

void AddOnce(std::vector<fs::path>& folders, const fs::path& folder)
{
    if (!IsFolder(folder))
        return;
    const fs::path real = Real(folder);
    if (std::find(folders.begin(), folders.end(), real) == folders.end())
        folders.push_back(real);
}

}  // namespace

std::vector<fs::path> LibraryPathsInVdf(std::string_view text)
{
    std::vector<fs::path> paths;
    std::size_t pos = 0;
    std::optional<std::string> key = NextWord(text, pos);
    while (key) {
        // A key is followed by its value, a quoted word on the same line, or by a block.
        const std::size_t lineEnd = text.find('\n', pos);
        const std::size_t nextQuote = text.find('"', pos);
        if (nextQuote == std::string_view::npos || nextQuote > lineEnd) {
            key = NextWord(text, pos);
            continue;
        }
        std::optional<std::string> value = NextWord(text, pos);
        if (!value)
            break;
        if ((*key == "path" || IsNumber(*key)) && !value->empty() && value->front() == '/')
            paths.emplace_back(*value);
        key = NextWord(text, pos);
    }
    return paths;
}

std::vector<fs::path> SteamLibraries(const TSavePlaces& places)
{
    std::vector<fs::path> roots;
    if (!places.home.empty()) {
        AddOnce(roots, places.home / ".steam/steam");
        AddOnce(roots, places.home / ".steam/root");
        AddOnce(roots, places.home / ".local/share/Steam");
        AddOnce(roots, places.home / ".var/app/com.valvesoftware.Steam/.local/share/Steam");  // Flatpak
        AddOnce(roots, places.home / "snap/steam/common/.local/share/Steam");                 // Snap
    }
    if (!places.dataHome.empty())
        AddOnce(roots, places.dataHome / "Steam");

    std::vector<fs::path> libraries;
    for (const fs::path& root : roots) {
        AddOnce(libraries, root);
        for (const char* list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
            for (const fs::path& library : LibraryPathsInVdf(ReadSmallText(root / list)))
                AddOnce(libraries, library);
        }
    }
    return libraries;
}

}  // namespace arcsaga
