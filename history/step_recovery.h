// The recovery of steps an earlier run began and did not end (killed, or a power cut): each is
// finished where its write was done, taken back where it was not, and left alone where the files
// are no longer as the step left them; the user is told what happened and where each state is.
#pragma once

#include <string>
#include <vector>

#include "history/change_history.h"
#include "history/pending_step.h"
#include "savefile/file_operations.h"

namespace arcsaga {

enum class TRecoveryEnd {
    Finished,     // the step had written the save: its last moves are made and it is recorded
    TakenBack,    // the step had not changed the save: the file it had begun is removed
    NothingDone,  // the step had changed nothing and left nothing
    LeftAlone,    // the save is in neither state of the step (the game saved since): nothing moved
};

struct TRecovery {
    TPendingStep step;
    TRecoveryEnd end = TRecoveryEnd::NothingDone;
    // The file that holds the save's other state, kept for the user (never removed); empty when
    // the backup holds it or there is none.
    std::string keptCopy;
    std::string backup;     // the backup the recovery made of the step's copy; empty if none
    bool recorded = false;  // the step's entry is in the history now
    // What failed during the recovery (the step then stays open, tried again at the next start).
    std::string problem;
};

// Looks at every pending step of the history, oldest first, and deals with it as above, each
// under the save's lock (a step whose save another program holds stays open, untold). Never
// throws; a history that cannot be read gives no steps.
std::vector<TRecovery> RecoverInterruptedSteps(TChangeHistory& history,
                                               TFileOperations& files = RealFileOperations());

// What the user is told of one recovery: what was interrupted, where the game's state is now,
// what the program did, naming the files.
std::string RecoveryText(const TRecovery& recovery);

}  // namespace arcsaga
