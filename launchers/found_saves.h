// What the save search has found so far, shared between the thread that searches and the
// windows that show it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#include "launchers/game_place.h"
#include "launchers/save_walk.h"
#include "launchers/unused_file.h"

namespace arcsaga {

// A moment's copy of the search's results.
struct TFoundSavesView {
    std::vector<TFoundSave> saves;    // newest first; saves of the same moment by path
    std::vector<TGamePlace> places;   // every place the search looks in
    std::vector<TUnusedFile> unused;  // launchers' files that could not be used: their places are missed
    bool finished = false;            // the search has looked everywhere (or was stopped)
    std::uint64_t version = 0;        // grows with each change
};

class TFoundSaves {
public:
    void SetPlaces(std::vector<TGamePlace> places, std::vector<TUnusedFile> unused = {});
    void Add(TFoundSave save);
    void Finish();
    TFoundSavesView View() const;
    std::uint64_t Version() const;

private:
    mutable std::mutex mutex_;
    TFoundSavesView view_;
};

// Saves in the order a player looks for them: newest first, then by path.
void SortNewestFirst(std::vector<TFoundSave>& saves);

// The folders of the saves, each once, the folder of the newest save first; at most most of them.
std::vector<std::filesystem::path> NewestSaveFolders(const std::vector<TFoundSave>& newestFirst,
                                                     std::size_t most);

}  // namespace arcsaga
