// Every place of every launcher, in the order that names a folder reached by several launchers
// after the one that made it.
#pragma once

#include <vector>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// Steam, Lutris's game files, Bottles, Heroic, the prefixes in ~/Games, WINEPREFIX and ~/.wine;
// each folder once.
std::vector<TGamePlace> AllGamePlaces(const TSavePlaces& places, TFolderReader& reader);

}  // namespace arcsaga
