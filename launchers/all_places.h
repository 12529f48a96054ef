// Every place of every launcher, in the order that names a folder reached by several launchers
// after the one that made it.
#pragma once

#include <vector>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"
#include "launchers/unused_file.h"

namespace arcsaga {

// Steam, Lutris's game files, Bottles, Heroic, the prefixes in ~/Games, WINEPREFIX and ~/.wine;
// each folder once. The launchers' files that could not be used go into unused when given.
std::vector<TGamePlace> AllGamePlaces(const TSavePlaces& places, TFolderReader& reader,
                                      std::vector<TUnusedFile>* unused = nullptr);

}  // namespace arcsaga
