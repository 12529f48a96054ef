// A pending step from the entry it is about to record, and back.
#include "history/pending_step.h"

namespace arcsaga {

TPendingStep StepOfEntry(const TChangeEntry& entry)
{
    TPendingStep step;
    static_cast<TRecordWrite&>(step) = entry;
    step.when = std::chrono::system_clock::now();
    return step;
}

TChangeEntry EntryOfStep(const TPendingStep& step, const struct stat& saveNow)
{
    TChangeEntry entry;
    static_cast<TRecordWrite&>(entry) = step;
    entry.when = std::chrono::system_clock::now();
    entry.file = IdentityOf(saveNow);
    entry.modifiedNs = ModifiedNsOf(saveNow);
    return entry;
}

}  // namespace arcsaga
