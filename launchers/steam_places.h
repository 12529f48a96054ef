// Steam's places: its own folders (native, Flatpak, Snap in both layouts), every library that its
// libraryfolders.vdf lists, and in each library the Proton prefixes and the games' own folders.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// The library paths a libraryfolders.vdf names, in its order: the "path" of each numbered block
// (Steam since 2021) and the value of each numbered key (the older list, "1" "/mnt/SteamLibrary").
// Relative paths are none.
std::vector<std::filesystem::path> LibraryPathsInList(std::string_view text);

// Adds each library's compatdata/<app>/pfx as 「Steam（Proton <app>）」 and each of its
// common/<game> folders as 「Steam（<game>）」; steamapps is found in any case ("SteamApps").
void AddSteamPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

// The entry of folder named name ignoring ASCII case (the name itself first), or an empty path.
std::filesystem::path ChildIgnoringCase(TFolderReader& reader, const std::filesystem::path& folder,
                                        std::string_view name);

}  // namespace arcsaga
