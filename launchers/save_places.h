// Where a user's Wine and Proton prefixes lie: the home folder and the variables that move them.
#pragma once

#include <filesystem>

namespace arcsaga {

struct TSavePlaces {
    std::filesystem::path home;        // HOME
    std::filesystem::path winePrefix;  // WINEPREFIX; empty when unset
    std::filesystem::path dataHome;    // XDG_DATA_HOME, else <home>/.local/share
    std::filesystem::path configHome;  // XDG_CONFIG_HOME, else <home>/.config
};

// The places of this process's environment. A variable that is unset, empty or not an absolute
// path counts as unset, as the XDG rules say.
TSavePlaces SavePlacesFromEnvironment();

}  // namespace arcsaga
