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
// Relative paths are none. isList (when given) tells whether the text is a whole library list:
// false for one cut off or without a libraryfolders block.
std::vector<std::filesystem::path> LibraryPathsInList(std::string_view text, bool* isList = nullptr);

// Adds each library's compatdata/<app>/pfx as 「Steam（Proton <app>）」 and each of its
// common/<game> folders as 「Steam（<game>）」; steamapps is found in any case ("SteamApps"). A
// library list that cannot be read, or is no list, is kept among the list's unused files.
void AddSteamPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

// The entry of folder named name ignoring ASCII case (the name itself first), or an empty path.
std::filesystem::path ChildIgnoringCase(TFolderReader& reader, const std::filesystem::path& folder,
                                        std::string_view name);

}  // namespace arcsaga
