// Bottles' data.yml, placeholder.yml and bottle.yml (written by PyYAML's SafeDumper).
#include "launchers/bottles_places.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <vector>

#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

std::optional<std::string> TopLevelYamlString(std::string_view text, const char* key)
{
    try {
        const YAML::Node root = YAML::Load(std::string(text));
        if (!root.IsMap())
            return std::nullopt;
        const YAML::Node value = root[key];
        return value && value.IsScalar() ? value.Scalar() : std::string();
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

namespace {

// The value of a file that names places: one that cannot be read or is no mapping is told of.
std::string PlaceFileValue(TGamePlaceList& list, const fs::path& file, const char* key)
{
    const std::optional<std::string> text = list.ReadFile("Bottles", file);
    if (!text)
        return {};
    std::optional<std::string> value = TopLevelYamlString(*text, key);
    if (!value)
        list.Broken("Bottles", file);
    return value.value_or(std::string());
}

std::string NameValue(const fs::path& file)
{
    const std::optional<std::string> text = ReadRegularFile(file);
    return text ? TopLevelYamlString(*text, "Name").value_or(std::string()) : std::string();
}

void AddBottles(TGamePlaceList& list, const fs::path& bottles, TFolderReader& reader)
{
    for (const fs::path& folder : SubFolders(reader, bottles)) {
        fs::path bottle = folder;
        if (fs::exists(fs::symlink_status(folder / "placeholder.yml"))) {
            const std::string target = PlaceFileValue(list, folder / "placeholder.yml", "Path");
            if (target.empty() || target.front() != '/')
                continue;
            bottle = target;
        }
        std::string name = NameValue(bottle / "bottle.yml");
        if (name.empty())
            name = folder.filename().string();
        list.AddPrefix("Bottles", name, bottle);
    }
}

}  // namespace

void AddBottlesPlaces(TGamePlaceList& list, const TSavePlaces& places, TFolderReader& reader)
{
    std::vector<fs::path> bases;
    if (!places.dataHome.empty())
        bases.push_back(places.dataHome / "bottles");
    if (!places.home.empty())
        bases.push_back(places.home / ".var/app/com.usebottles.bottles/data/bottles");  // Flatpak
    for (const fs::path& base : bases) {
        // A moved bottles folder first; Bottles itself falls back to the default when the moved
        // one cannot be used, and bottles made before the move stay there.
        const std::string moved = PlaceFileValue(list, base / "data.yml", "custom_bottles_path");
        if (!moved.empty() && moved.front() == '/')
            AddBottles(list, moved, reader);
        AddBottles(list, base / "bottles", reader);
    }
}

}  // namespace arcsaga
