// The program's one change history, opened at its first use; what went wrong with its file is
// told to the user once per run.
#pragma once

#include <string>

namespace arcsaga {

class TChangeHistory;

// The history in the user's data folder. The first call opens it and, if its file had to be
// kept aside or no history can be kept, shows that once.
TChangeHistory& ProgramHistory();

// After a change was written but could not be recorded: says so, once per run.
void TellHistoryNotRecorded(const std::string& reason);

// Tests point the program's history elsewhere, or close it (empty path) to start afresh.
void ResetProgramHistory(const std::string& path);

}  // namespace arcsaga
