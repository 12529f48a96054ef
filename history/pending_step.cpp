// A pending step from the entry it is about to record, and back.
#include "history/pending_step.h"

namespace arcsaga {

TPendingStep StepOfEntry(const TChangeEntry& entry)
{
    TPendingStep step;
    step.when = std::chrono::system_clock::now();
    step.action = entry.action;
    step.path = entry.path;
    step.chosenPath = entry.chosenPath;
    step.kind = entry.kind;
    step.offset = entry.offset;
    step.before = entry.before;
    step.after = entry.after;
    step.undoneId = entry.undoneId;
    step.backupOfId = entry.backupOfId;
    return step;
}

TChangeEntry EntryOfStep(const TPendingStep& step, const struct stat& saveNow)
{
    TChangeEntry entry;
    entry.when = std::chrono::system_clock::now();
    entry.path = step.path;
    entry.chosenPath = step.chosenPath;
    entry.file = IdentityOf(saveNow);
    entry.modifiedNs = ModifiedNsOf(saveNow);
    entry.kind = step.kind;
    entry.offset = step.offset;
    entry.before = step.before;
    entry.after = step.after;
    entry.action = step.action;
    entry.undoneId = step.undoneId;
    entry.backupOfId = step.backupOfId;
    return entry;
}

}  // namespace arcsaga
