// The launchers asked in turn.
#include "launchers/all_places.h"

#include "launchers/bottles_places.h"
#include "launchers/heroic_places.h"
#include "launchers/lutris_places.h"
#include "launchers/steam_places.h"
#include "launchers/wine_places.h"

namespace arcsaga {

// Passes one list through the launchers' searches in a fixed order, so the order of the calls
// decides which launcher comes first for a folder that several reach, then hands out the places
// and, on request, the unusable files.
std::vector<TGamePlace> AllGamePlaces(const TSavePlaces& places, TFolderReader& reader,
                                      std::vector<TUnusedFile>* unused)
{
    TGamePlaceList list;
    AddSteamPlaces(list, places, reader);
    AddLutrisPlaces(list, places, reader);
    AddBottlesPlaces(list, places, reader);
    AddHeroicPlaces(list, places, reader);
    AddLutrisGamesFolder(list, places, reader);
    AddWinePlaces(list, places);
    if (unused != nullptr)
        *unused = list.UnusedFiles();
    return list.Take();
}

}  // namespace arcsaga
