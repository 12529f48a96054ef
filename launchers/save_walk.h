// The walk through a place's folders that finds the game's saves: in a prefix the drive's root
// (the game's own folder, C:\GOG Games, Program Files, ProgramData) and each user's Documents,
// Saved Games and AppData; in a game's folder the folder itself.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "launchers/folder_reader.h"
#include "launchers/game_place.h"

namespace arcsaga {

// How far below a usual place (Program Files, a user's Documents, a game's folder ...) a save
// folder may lie: "Documents/My Games/<maker>/<game>" is three levels down.
inline constexpr int kSaveFolderDepth = 4;

// Whether a file name is a save's, avsave*.dat in any case (Windows names ignore case).
bool IsSaveFileName(std::string_view name);

struct TFoundSave {
    std::filesystem::path file;                   // links followed
    std::chrono::system_clock::time_point saved;  // when it was last written
    std::string launcher;                         // of the place it was found in
    std::string place;
};

// Calls found for each save (a regular file named avsave*.dat) of the places, in their order,
// each file once however many roads lead to it. Links to folders are followed only where a walk
// starts (Wine links a user's Documents to the home's). Returns early when stop is requested.
void FindSaves(const std::vector<TGamePlace>& places, TFolderReader& reader, std::stop_token stop,
               const std::function<void(TFoundSave)>& found);

}  // namespace arcsaga
