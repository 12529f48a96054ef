// Which launcher and place a chosen save lies in, for the search screen's status bar: two saves
// of the same name in different prefixes are told apart there.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "launchers/game_place.h"

namespace arcsaga {

struct TSavePlaceName {
    QString place;   // 「Steam（Proton 2280）」
    QString within;  // the save's path below the place's folder: drive_c/users/…/avsave01.dat
};

// The place of the places that holds the save (its path with links followed), or nullopt.
std::optional<TSavePlaceName> SavePlaceName(const std::filesystem::path& realSave,
                                            const std::vector<TGamePlace>& places);

}  // namespace arcsaga
