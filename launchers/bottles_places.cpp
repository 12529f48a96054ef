// Bottles' data.yml, placeholder.yml and bottle.yml (written by PyYAML's SafeDumper).
#include "launchers/bottles_places.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <vector>

#include "launchers/regular_file.h"

namespace arcsaga {

namespace fs = std::filesystem;

std::string TopLevelYamlString(std::string_view text, const char* key)
{
    try {
        const YAML::Node root = YAML::Load(std::string(text));
        if (!root.IsMap())
            return {};
        const YAML::Node value = root[key];
        return value && value.IsScalar() ? value.Scalar() : std::string();
    } catch (const YAML::Exception&) {
        return {};
    }
}

namespace {

std::string FileValue(const fs::path& file, const char* key)
{
    const std::optional<std::string> text = ReadRegularFile(file);
    return text ? TopLevelYamlString(*text, key) : std::string();
}

void AddBottles(TGamePlaceList& list, const fs::path& bottles, TFolderReader& reader)
{
    for (const fs::path& folder : SubFolders(reader, bottles)) {
        fs::path bottle = folder;
        if (IsRegularFile(folder / "placeholder.yml")) {
            const std::string target = FileValue(folder / "placeholder.yml", "Path");
            if (target.empty() || target.front() != '/')
                continue;
            bottle = target;
        }
        std::string name = FileValue(bottle / "bottle.yml", "Name");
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
        const std::string moved = FileValue(base / "data.yml", "custom_bottles_path");
        if (!moved.empty() && moved.front() == '/')
            AddBottles(list, moved, reader);
        AddBottles(list, base / "bottles", reader);
    }
}

}  // namespace arcsaga
