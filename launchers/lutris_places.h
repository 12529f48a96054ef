// Lutris's places: the prefixes its game files name or imply, natively and as a Flatpak, and the
// games in its default ~/Games folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// What a Lutris game file says of where the game is (its "game" section), as written: "~" and
// "$GAMEDIR" not yet resolved. nullopt when the text is no YAML mapping.
struct TLutrisGameFile {
    std::string prefix;
    std::string exe;
    std::string workingDir;
};
std::optional<TLutrisGameFile> ReadLutrisGameFile(std::string_view text);

// A value of a game file as a path: "~" is home, "$GAMEDIR" the game's folder from pga.db, a
// relative path lies in the game's folder; empty when it cannot be resolved.
std::filesystem::path LutrisPath(const std::string& value, const std::filesystem::path& home,
                                 const std::filesystem::path& gameDir);

// The prefix Lutris derives from a game's exe when its file names none: the nearest folder above
// the exe that holds drive_c and user.reg, itself or as its "prefix" or "pfx" folder.
std::filesystem::path PrefixAboveExe(const std::filesystem::path& exe);

// The game's slug from a game file's name, "arcvale-saga-1700000000" → "arcvale-saga".
std::string SlugOfConfigName(std::string_view configName);

// Adds the prefix of every Lutris game (「Lutris：<slug>」) and the game's folder when its exe
// lies outside the prefix.
void AddLutrisPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

// Adds each prefix in ~/Games, Lutris's default install folder (「Lutris：<folder>」), itself or
// its "prefix" or "pfx" folder.
void AddLutrisGamesFolder(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

}  // namespace arcsaga
