// The program's one search for saves, started when the program starts and read by the open
// dialog's side bar, the found-saves window and the search screens' status bar.
#pragma once

#include <memory>

#include "launchers/save_search.h"

namespace arcsaga {

// Starts the search of the user's places (this process's environment) on its thread, unless it
// runs already.
void StartProgramSaveSearch();

// The search, started by the first call when nothing started it.
TSaveSearch& ProgramSaveSearch();

// Puts another search in its place (tests); null makes the next use start one afresh.
void ResetProgramSaveSearch(std::unique_ptr<TSaveSearch> search);

}  // namespace arcsaga
