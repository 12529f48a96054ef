// Heroic's JSON files (JSON.stringify with two-space indent), read with nlohmann::json.
#include "launchers/heroic_places.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

namespace {

// Heroic replaces the first "~" of a prefix with the home folder.
fs::path HeroicPath(const nlohmann::json& value, const fs::path& home)
{
    // An empty path stands for "names no folder" throughout; the callers test for it or hand it to
    // AddPrefix, which refuses it.
    if (!value.is_string())
        return {};
    std::string text = value.get<std::string>();
    // With home /home/u, "~/Games/x" becomes "/home/u/Games/x". Without a home the "~" stays in
    // front, and the test for a leading slash below then drops the text.
    if (const std::size_t tilde = text.find('~'); tilde != std::string::npos && !home.empty())
        text.replace(tilde, 1, home.string());
    // A relative path would depend on the program's working directory, so it is not used.
    if (text.empty() || text.front() != '/')
        return {};
    return fs::path(text).lexically_normal();
}

std::optional<nlohmann::json> ParseJson(std::string_view text)
{
    // The false turns off exceptions: malformed text comes back as a discarded value, tested on
    // the next line. Arrays and plain values are refused there too, since the callers look up
    // keys.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

}  // namespace

std::optional<std::vector<fs::path>> PrefixesInHeroicGameConfig(std::string_view text, const fs::path& home)
{
    const std::optional<nlohmann::json> json = ParseJson(text);
    if (!json)
        return std::nullopt;
    std::vector<fs::path> prefixes;
    for (const auto& [key, settings] : json->items()) {
        if (!settings.is_object())
            continue;  // "version", "explicit"
        if (const auto prefix = settings.find("winePrefix"); prefix != settings.end()) {
            if (fs::path path = HeroicPath(*prefix, home); !path.empty())
                prefixes.push_back(std::move(path));
        }
    }
    // A valid file that names no prefix gives an empty list, not nullopt, so it is not reported as
    // broken.
    return prefixes;
}

std::optional<THeroicDefaults> HeroicDefaults(std::string_view text, const fs::path& home)
{
    const std::optional<nlohmann::json> json = ParseJson(text);
    if (!json)
        return std::nullopt;
    THeroicDefaults defaults;
    const auto settings = json->find("defaultSettings");
    // Missing settings are no error either: the defaults stay empty and the caller goes on with
    // the standard folder.
    if (settings == json->end() || !settings->is_object())
        return defaults;
    if (const auto prefix = settings->find("winePrefix"); prefix != settings->end())
        defaults.winePrefix = HeroicPath(*prefix, home);
    // Both names are read, and when a file has both, both folders are kept.
    for (const char* key : {"defaultWinePrefixDir", "defaultWinePrefix"}) {
        if (const auto folder = settings->find(key); folder != settings->end()) {
            if (fs::path path = HeroicPath(*folder, home); !path.empty())
                defaults.prefixFolders.push_back(std::move(path));
        }
    }
    return defaults;
}

void AddHeroicPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader)
{
    std::vector<fs::path> configs;
    if (!places.configHome.empty())
        configs.push_back(places.configHome / "heroic");
    if (!places.home.empty())
        configs.push_back(places.home / ".var/app/com.heroicgameslauncher.hgl/config/heroic");  // Flatpak
    // The result is false for a folder without drive_c and also for one already listed; the last
    // loop of this function has to tell these apart.
    const auto add = [&list](const fs::path& prefix) {
        return list.AddPrefix("Heroic", prefix.filename().string(), prefix);
    };
    std::vector<fs::path> prefixFolders;
    for (const fs::path& config : configs) {
        for (const TFolderEntry& entry : reader.Entries(config / "GamesConfig")) {
            if (entry.kind == TFolderEntry::TKind::Folder || fs::path(entry.name).extension() != ".json")
                continue;
            const fs::path file = config / "GamesConfig" / entry.name;
            // ReadFile has already noted a file it could not read, so only text that fails to
            // parse is reported as broken here.
            if (const std::optional<std::string> text = list.ReadFile("Heroic", file)) {
                const std::optional<std::vector<fs::path>> prefixes =
                    PrefixesInHeroicGameConfig(*text, places.home);
                if (!prefixes)
                    list.Broken("Heroic", file);
                for (const fs::path& prefix : prefixes.value_or(std::vector<fs::path>())) add(prefix);
            }
        }
        if (const std::optional<std::string> text = list.ReadFile("Heroic", config / "config.json")) {
            const std::optional<THeroicDefaults> defaults = HeroicDefaults(*text, places.home);
            if (!defaults) {
                list.Broken("Heroic", config / "config.json");
            } else {
                if (!defaults->winePrefix.empty())
                    add(defaults->winePrefix);
                // The folders of both configs are collected first and searched after the loop,
                // once the prefixes named outright are in the list. A folder named twice does no
                // harm, as the list keeps a prefix once.
                prefixFolders.insert(prefixFolders.end(), defaults->prefixFolders.begin(),
                                     defaults->prefixFolders.end());
            }
        }
    }
    // Heroic's own default, also for a config.json that names none.
    if (!places.home.empty())
        prefixFolders.push_back(places.home / "Games/Heroic/Prefixes");
    for (const fs::path& folder : prefixFolders) {
        // Older Heroic made the games' prefixes inside its default one (Prefixes/default/<game>).
        for (const fs::path& prefix : SubFolders(reader, folder)) {
            // The IsPrefix test keeps the search out of a real prefix that was refused only
            // because it is already listed. A folder without drive_c, such as Prefixes/default
            // holding one folder per game, is searched one level deeper.
            if (!add(prefix) && !IsPrefix(prefix)) {
                for (const fs::path& inner : SubFolders(reader, prefix)) add(inner);
            }
        }
    }
}

}  // namespace arcsaga
