// The user's Wine prefixes: the folders that hold a Windows drive C: for Wine, Proton, Lutris
// and Bottles.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/save_places.h"

namespace arcsaga {

// The prefix folders a Lutris game file names ("prefix: <folder>" under its game section; a
// leading "~/" is the home folder).
std::vector<std::filesystem::path> PrefixesInLutrisGame(std::string_view text,
                                                        const std::filesystem::path& home);

// Every prefix found, each once and only if it has a drive_c folder: WINEPREFIX, Wine's
// default ~/.wine, Proton's compatdata/<game>/pfx in every Steam library, the prefixes of
// Lutris's game files and its ~/Games folder, and Bottles' bottles (also of their Flatpaks).
std::vector<std::filesystem::path> WinePrefixes(const TSavePlaces& places);

}  // namespace arcsaga
