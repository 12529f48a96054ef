// Heroic's places: the prefix of each game in GamesConfig/<app>.json, the default prefix of its
// config.json and every prefix in its prefixes folder, natively and as a Flatpak.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// The prefixes a GamesConfig file names ("winePrefix" of each game's settings), "~" made home;
// nullopt when the text is no JSON object.
std::optional<std::vector<std::filesystem::path>> PrefixesInHeroicGameConfig(
    std::string_view json, const std::filesystem::path& home);

// From config.json's defaultSettings: winePrefix (the shared prefix) and the folders holding one
// prefix per game (defaultWinePrefixDir, and defaultWinePrefix, its older name).
struct THeroicDefaults {
    std::filesystem::path winePrefix;
    std::vector<std::filesystem::path> prefixFolders;
};
// nullopt when the text is no JSON object.
std::optional<THeroicDefaults> HeroicDefaults(std::string_view json, const std::filesystem::path& home);

// Adds each prefix as 「Heroic：<the prefix's folder name>」; a file that cannot be read or is no
// JSON object is kept among the list's unused files.
void AddHeroicPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

}  // namespace arcsaga
