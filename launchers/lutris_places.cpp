// Lutris's game files (YAML, as PyYAML writes them) and its library database.
#include "launchers/lutris_places.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>

#include "launchers/lutris_database.h"
#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

namespace {

std::string Scalar(const YAML::Node& section, const char* key)
{
    // Reading through a const node does not create the key; a missing one gives an invalid node,
    // which must be tested before IsScalar, as that would throw. A list, a map or null gives empty
    // text.
    const YAML::Node value = section[key];
    return value && value.IsScalar() ? value.Scalar() : std::string();
}

bool IsLutrisPrefix(const fs::path& folder)
{
    // Stricter than IsPrefix, which asks for drive_c alone: PrefixAboveExe uses this for folders
    // it guesses at, not ones a game file names.
    return IsFolder(folder / "drive_c") && IsRegularFile(folder / "user.reg");
}

struct TLutrisHome {
    fs::path config;  // where lutris.conf and (older) games/ lie
    fs::path data;    // pga.db and (newer) games/
};

void AddGame(TGamePlaceList& list, const std::string& slug, const TLutrisGameFile& file, const fs::path& home,
             const fs::path& gameDir)
{
    // The prefix is taken from the first source that gives one: the game file, then the folders
    // above the exe, then the game's folder in the library.
    fs::path prefix = LutrisPath(file.prefix, home, gameDir);
    const fs::path exe = LutrisPath(file.exe, home, gameDir);
    if (prefix.empty() && !exe.empty())
        prefix = PrefixAboveExe(exe);
    if (prefix.empty() && IsPrefix(gameDir))
        prefix = gameDir;
    // An empty prefix or one without drive_c adds nothing here, and the exe's folder is still
    // considered below.
    list.AddPrefix("Lutris", slug, prefix);
    // A game installed outside its prefix keeps its saves beside its exe.
    if (exe.empty())
        return;
    const fs::path folder = exe.parent_path();
    if (!prefix.empty()) {
        // Links are followed on both sides, so a linked path to the exe is still seen as inside
        // the prefix. With prefix /g/x, the exe folder /g/x/drive_c/Game gives "drive_c/Game" and
        // is skipped, while /opt/Game gives "../../opt/Game" and is added.
        const fs::path relative = RealFolder(folder).lexically_relative(RealFolder(prefix));
        if (!relative.empty() && *relative.begin() != "..")
            return;
    }
    list.AddGameFolder("Lutris", slug, folder);
}

}  // namespace

std::optional<TLutrisGameFile> ReadLutrisGameFile(std::string_view text)
{
    try {
        const YAML::Node root = YAML::Load(std::string(text));
        if (!root.IsMap())
            return std::nullopt;
        TLutrisGameFile file;
        // A map without a "game" section is still a valid file and returns empty fields; nullopt
        // is kept for text that is not YAML or has no map at the top.
        if (const YAML::Node game = root["game"]; game && game.IsMap()) {
            file.prefix = Scalar(game, "prefix");
            file.exe = Scalar(game, "exe");
            file.workingDir = Scalar(game, "working_dir");
        }
        return file;
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

namespace {

// base/rest, normal, without a trailing slash (a folder named "/x/" is "/x", as it is compared).
fs::path Joined(const fs::path& base, std::string_view rest)
{
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // The leading slashes must be gone by now: joining an absolute path to base would replace
    // base.
    fs::path path = (rest.empty() ? base : base / rest).lexically_normal();
    // "/x/" has an empty file name, and its parent is "/x"; the root has none either and must stay
    // as it is.
    if (!path.has_filename() && path != path.root_path())
        path = path.parent_path();
    return path;
}

}  // namespace

fs::path LutrisPath(const std::string& value, const fs::path& home, const fs::path& gameDir)
{
    if (value.empty())
        return {};
    if (value == "~" || value.rfind("~/", 0) == 0)
        return home.empty() ? fs::path() : Joined(home, std::string_view(value).substr(1));
    constexpr std::string_view kGameDir = "$GAMEDIR";
    // With the game's folder /g/saga, "$GAMEDIR/pfx" becomes "/g/saga/pfx". When the folder is
    // unknown the result is empty, as for relative values below, so nothing is resolved against
    // the working directory.
    if (value.rfind(kGameDir, 0) == 0)
        return gameDir.empty() ? fs::path()
                               : Joined(gameDir, std::string_view(value).substr(kGameDir.size()));
    if (value.front() == '/')
        return Joined("/", value);
    return gameDir.empty() ? fs::path() : Joined(gameDir, value);
}

fs::path PrefixAboveExe(const fs::path& exe)
{
    // The nearest match wins, and the root itself is not tried. For /g/saga/drive_c/Game/a.exe the
    // walk passes Game and drive_c and stops at /g/saga; for /g/saga/bin/a.exe it can find
    // /g/saga/pfx beside bin.
    for (fs::path folder = exe.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        if (IsLutrisPrefix(folder))
            return folder;
        for (const char* inner : {"prefix", "pfx"}) {
            if (IsLutrisPrefix(folder / inner))
                return folder / inner;
        }
    }
    return {};
}

std::string SlugOfConfigName(std::string_view configName)
{
    const std::size_t dash = configName.rfind('-');
    // "arcvale-saga-123" gives "arcvale-saga"; "arcvale-saga" stays whole because "saga" is not a
    // number, and so does a name ending in a dash.
    if (dash != std::string_view::npos && dash + 1 < configName.size() &&
        std::all_of(configName.begin() + static_cast<std::ptrdiff_t>(dash) + 1, configName.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(configName.substr(0, dash));
    return std::string(configName);
}

void AddLutrisPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader)
{
    std::vector<TLutrisHome> homes;
    if (!places.configHome.empty() || !places.dataHome.empty())
        homes.push_back({places.configHome / "lutris", places.dataHome / "lutris"});
    if (!places.home.empty()) {
        const fs::path flatpak = places.home / ".var/app/net.lutris.Lutris";
        homes.push_back({flatpak / "config/lutris", flatpak / "data/lutris"});
    }
    for (const TLutrisHome& lutris : homes) {
        std::map<std::string, TLutrisGameRow> rows;
        std::optional<TUnusedFile> unusedLibrary;
        for (TLutrisGameRow& row : ReadLutrisGames(lutris.data / "pga.db", &unusedLibrary)) {
            // The key is copied before the row is moved from. Of rows with the same configpath,
            // emplace keeps the first.
            std::string key = row.configpath;
            rows.emplace(std::move(key), std::move(row));
        }
        // unusedLibrary is filled by the call in the loop's head, so it can be looked at only now.
        // Rows read before a failure are used all the same.
        if (unusedLibrary)
            list.PassOver(std::move(*unusedLibrary));
        // Kept per Lutris home, so a native game does not hide a Flatpak one of the same name.
        // Within a home, the config folder's file is preferred to the data folder's.
        std::vector<std::string> seen;
        for (const fs::path& games : {lutris.config / "games", lutris.data / "games"}) {
            for (const TFolderEntry& entry : reader.Entries(games)) {
                const fs::path name(entry.name);
                // A FIFO or device of that name is read no further than a look at it, and told of.
                if (entry.kind == TFolderEntry::TKind::Folder || name.extension() != ".yml")
                    continue;
                const std::string configName = name.stem().string();
                if (std::find(seen.begin(), seen.end(), configName) != seen.end())
                    continue;
                const std::optional<std::string> text = list.ReadFile("Lutris", games / name);
                const std::optional<TLutrisGameFile> file = text ? ReadLutrisGameFile(*text) : std::nullopt;
                if (text && !file)
                    list.Broken("Lutris", games / name);
                if (!file)
                    continue;
                // Marked only once the file has been read and parsed: a damaged file in the first
                // folder leaves the one in the second, or the library's row below, to supply the
                // game.
                seen.push_back(configName);
                const auto row = rows.find(configName);
                const bool known = row != rows.end();
                const std::string slug =
                    known && !row->second.slug.empty() ? row->second.slug : SlugOfConfigName(configName);
                // Without a library row the game's folder is empty, and paths relative to it come
                // to nothing.
                AddGame(list, slug, *file, places.home, known ? row->second.directory : fs::path());
            }
        }
        // A game of the library whose file is gone still has its folder.
        for (const auto& [configName, row] : rows) {
            if (std::find(seen.begin(), seen.end(), configName) == seen.end() && IsPrefix(row.directory))
                list.AddPrefix("Lutris", row.slug.empty() ? SlugOfConfigName(configName) : row.slug,
                               row.directory);
        }
    }
}

void AddLutrisGamesFolder(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader)
{
    // Lutris installs into ~/Games/<game> by default, the prefix being the game's folder.
    if (places.home.empty())
        return;
    for (const fs::path& game : SubFolders(reader, places.home / "Games")) {
        const std::string name = game.filename().string();
        // A refused folder that is a prefix is already listed, so its inside is left alone.
        // Otherwise ~/Games/saga/prefix and ~/Games/saga/pfx are tried, both shown under the name
        // "saga".
        if (!list.AddPrefix("Lutris", name, game) && !IsPrefix(game)) {
            for (const char* inner : {"prefix", "pfx"}) list.AddPrefix("Lutris", name, game / inner);
        }
    }
}

}  // namespace arcsaga
