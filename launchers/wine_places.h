// Plain Wine's places: the prefix WINEPREFIX names and Wine's default ~/.wine.
#pragma once

#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// Adds them as 「Wine：~/.wine」, the place being the prefix's path with the home folder as "~".
void AddWinePlaces(TGamePlaceList& list, const TSavePlaces& places);

}  // namespace arcsaga
