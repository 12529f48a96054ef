// Steam's libraries: the folders games are installed into, each with its own compatdata.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/save_places.h"

namespace arcsaga {

// The library paths a libraryfolders.vdf names, in its order: the "path" entries of the
// current format and the numbered entries of the older one ("1" "/mnt/games/SteamLibrary").
std::vector<std::filesystem::path> LibraryPathsInVdf(std::string_view text);

// The Steam folders of the user (native, Flatpak and Snap installs) and every library their
// libraryfolders.vdf lists, each once, as existing folders.
std::vector<std::filesystem::path> SteamLibraries(const TSavePlaces& places);

}  // namespace arcsaga
