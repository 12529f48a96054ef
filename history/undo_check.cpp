// The undo-eligibility rules, in the order the reasons are given to the user.
#include "history/undo_check.h"

namespace arcsaga {

// Compares the entry with what the caller found on disk and stops at the first reason against an
// undo; savedAgain is worked out separately and does not affect that verdict.
TUndoCheck CheckUndo(const TChangeEntry& entry, const TFileNow& now)
{
    TUndoCheck check;
    if (entry.action == TChangeAction::Restore) {
        check.eligibility = TUndoEligibility::NotARecordChange;
        return check;
    }
    // The verdict is still its default here, FileGone.
    if (!now.regularFile)
        return check;
    check.savedAgain = now.file.device != entry.file.device || now.file.inode != entry.file.inode ||
                       (entry.modifiedNs && now.modifiedNs > *entry.modifiedNs);
    // Eight bytes written at offset 100 need a size of at least 108.
    if (now.file.size < entry.offset + static_cast<std::int64_t>(entry.after.size()))
        check.eligibility = TUndoEligibility::FileTooShort;
    else if (now.bytes != entry.after)
        check.eligibility = TUndoEligibility::RecordRewritten;
    else
        check.eligibility = TUndoEligibility::CanUndo;
    return check;
}

}  // namespace arcsaga
