// The found saves as lines for a terminal or a script: `arcsaga-patch --saves`.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "launchers/found_saves.h"

namespace arcsaga {

// A moment in local time as ISO 8601 with its offset: 2026-12-21T14:32:43+09:00.
std::string IsoLocalTime(std::chrono::system_clock::time_point when);

// A field of a line with its tab, newline and backslash written as \t, \n and \\, so that each
// save stays one line of tab-separated fields; other bytes are kept as they are.
std::string EscapedField(const std::string& text);

// One line per save, newest first: the time it was saved, the launcher, the place, the path,
// separated by tabs. Returns the exit code: 0 when a save was found, 1 when none.
int PrintSaves(std::ostream& out, const TFoundSavesView& found);

}  // namespace arcsaga
