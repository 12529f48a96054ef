// Bottles' places: each bottle of its bottles folder (moved by custom_bottles_path in data.yml),
// a bottle kept elsewhere through its placeholder.yml, natively and as a Flatpak.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"
#include "launchers/save_places.h"

namespace arcsaga {

// The string value of a top-level key of a YAML mapping ("custom_bottles_path" of data.yml, "Path"
// of placeholder.yml, "Name" of bottle.yml); empty when there is none, nullopt when the text is no
// mapping.
std::optional<std::string> TopLevelYamlString(std::string_view text, const char* key);

// Adds each bottle as 「Bottles：<its name>」. A data.yml or placeholder.yml that cannot be read or
// is no mapping is kept among the list's unused files (a bottle.yml only names its bottle, which
// keeps its folder's name without it).
void AddBottlesPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader);

}  // namespace arcsaga
