// WINEPREFIX and ~/.wine.
#include "launchers/wine_places.h"

namespace arcsaga {

// Adds the WINEPREFIX folder first, then .wine in the home folder; an unset variable or an unknown
// home adds nothing.
void AddWinePlaces(TGamePlaceList& list, const TSavePlaces& places)
{
    const auto add = [&](const std::filesystem::path& prefix) {
        if (!prefix.empty())
            list.AddPrefix("Wine", HomeShortened(prefix, places.home), prefix);
    };
    add(places.winePrefix);
    if (!places.home.empty())
        add(places.home / ".wine");
}

}  // namespace arcsaga
