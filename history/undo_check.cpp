// The undo-eligibility rules, in the order the reasons are given to the user.
#include "history/undo_check.h"

namespace arcsaga {

TUndoEligibility CheckUndo(const TChangeEntry& entry, const TFileNow& now)
{
    if (entry.action == TChangeAction::Restore)
        return TUndoEligibility::NotARecordChange;
    if (!now.regularFile)
        return TUndoEligibility::FileGone;
    if (now.file.device != entry.file.device || now.file.inode != entry.file.inode) {
        return TUndoEligibility::OtherFile;
    }
    if (now.bytes != entry.after)
        return TUndoEligibility::RecordRewritten;
    return TUndoEligibility::CanUndo;
}

}  // namespace arcsaga
