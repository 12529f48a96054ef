// The game's save folders in the user's Wine and Proton prefixes, for the open dialog's side bar.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/save_places.h"

namespace arcsaga {

// How far below a usual place (Program Files, a user's Documents ...) a save folder may lie:
// "Documents/My Games/<maker>/<game>" is four levels down.
inline constexpr int kSaveFolderDepth = 4;
// How long the search may take before it gives up with what it found so far.
inline constexpr std::chrono::milliseconds kSaveSearchBudget{500};

struct TSaveFolders {
    std::vector<std::filesystem::path> folders;  // each once, links followed, in the order found
    bool complete = true;                        // false when the time ran out first
};

// Whether a file name is a save's, avsave*.dat in any case (Windows names ignore case).
bool IsSaveFileName(std::string_view name);

// The folders holding at least one save file (a regular file named avsave*.dat) inside the
// prefixes WinePrefixes finds: only under drive_c's Program Files folders and each user's
// Documents, Saved Games and AppData, at most kSaveFolderDepth levels down, without following
// links to folders below those places. Stops when the budget is spent.
TSaveFolders FindSaveFolders(const TSavePlaces& places,
                             std::chrono::steady_clock::duration budget = kSaveSearchBudget);

}  // namespace arcsaga
