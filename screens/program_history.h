// The program's one change history, opened at its first use; what went wrong with its file is
// told to the user once per run, each kind of trouble on its own.
#pragma once

#include <string>

namespace arcsaga {

class TChangeHistory;

// The history in the user's data folder. The first call opens it and, if its file had to be
// kept aside or no history can be kept, tells so (a notice that waits for a quiet moment).
TChangeHistory& ProgramHistory();

// Finishes or takes back the steps an earlier run left open (a change, an undo or a restore cut
// short) and tells the user of each, once, naming the files. Run at the start and whenever
// 変更履歴 opens.
void FinishInterruptedSteps(TChangeHistory& history);

// After a change was written but could not be recorded: says so, once per run.
void TellHistoryNotRecorded(const std::string& reason);

// Points the program's history at another file (tests), telling of its opening as the first
// use does; an empty path closes it, so that the next use opens the default one afresh.
void ResetProgramHistory(const std::string& path);

}  // namespace arcsaga
