// A save's place among the places the search knows.
#include "screens/save_place_name.h"

#include "platform/path_bytes.h"

namespace arcsaga {

// Joins the label of the place holding the save with the save's path below that place's folder.
std::optional<TSavePlaceName> SavePlaceName(const std::filesystem::path& realSave,
                                            const std::vector<TGamePlace>& places)
{
    const TGamePlace* place = PlaceHolding(places, realSave);
    if (place == nullptr)
        return std::nullopt;
    const std::string text = PlaceText(place->launcher, place->place);
    // The relative path is worked out from the text alone, without the disk; bytes that are not
    // UTF-8 come out escaped.
    return TSavePlaceName{QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          ReadablePath(realSave.lexically_relative(place->folder).native())};
}

}  // namespace arcsaga
