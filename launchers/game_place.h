// A place where a launcher keeps a game: a Wine prefix or the game's own folder, with the names
// a player knows it by.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launchers/unused_file.h"

namespace arcsaga {

struct TGamePlace {
    enum class TKind { Prefix, GameFolder };
    std::string launcher;          // "Steam", "Lutris", "Bottles", "Heroic", "Wine"
    std::string place;             // within it: "Proton 2280", "arcvale-saga", "Gaming", "~/.wine"
    std::filesystem::path folder;  // the prefix (holding drive_c) or the game's folder
    TKind kind = TKind::Prefix;
};

// How the place is shown to a player: 「Steam（Proton 2280）」, 「Lutris：arcvale-saga」.
std::string PlaceText(const std::string& launcher, const std::string& place);

// The place whose folder holds path (the deepest such), or null.
const TGamePlace* PlaceHolding(const std::vector<TGamePlace>& places, const std::filesystem::path& path);

// Gathers places, each folder once (links followed): the first launcher to name a folder keeps it;
// and the launchers' files that could not be used on the way.
class TGamePlaceList {
public:
    // Adds a prefix when folder holds drive_c; false when it was not added.
    bool AddPrefix(const std::string& launcher, const std::string& place,
                   const std::filesystem::path& folder);
    bool AddGameFolder(const std::string& launcher, const std::string& place,
                       const std::filesystem::path& folder);
    const std::vector<TGamePlace>& Places() const { return places_; }
    std::vector<TGamePlace> Take() { return std::move(places_); }

    // A launcher's file read for the places it names: its text, or nullopt, the reason kept among
    // the unused files (a missing file is none: that launcher keeps nothing there).
    std::optional<std::string> ReadFile(const std::string& launcher, const std::filesystem::path& file);
    // A launcher's file that was read but is not in its format.
    void Broken(const std::string& launcher, const std::filesystem::path& file);
    void PassOver(TUnusedFile file);
    const std::vector<TUnusedFile>& UnusedFiles() const { return unused_; }

private:
    bool Add(TGamePlace place);
    std::vector<TGamePlace> places_;
    std::vector<TUnusedFile> unused_;
};

// Whether folder is a Wine prefix: it holds a drive_c folder.
bool IsPrefix(const std::filesystem::path& folder);

// The folder with links followed, or the folder as given when that fails.
std::filesystem::path RealFolder(const std::filesystem::path& folder);

// "~/x" when path lies in home, else the path itself.
std::string HomeShortened(const std::filesystem::path& path, const std::filesystem::path& home);

}  // namespace arcsaga
