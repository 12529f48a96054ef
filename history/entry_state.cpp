// Reads a change's record as it is on disk now and judges it with CheckUndo.
#include "history/entry_state.h"

#include <algorithm>

#include "history/undo_check.h"
#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

namespace {

TFileNow LookAt(const TChangeEntry& entry)
{
    TFileNow now;
    if (KindOfPath(entry.path) != TPathKind::Regular)
        return now;
    try {
        TFileStream file(entry.path, TFileStream::Mode::OpenReadOnly);
        now.regularFile = true;
        now.file = IdentityOf(file.Stat());
        now.bytes.resize(entry.after.size());
        file.Seek(entry.offset);
        now.bytes.resize(file.Read(now.bytes.data(), now.bytes.size()));
    } catch (const EFileStreamError&) {
        now.regularFile = false;  // unreadable now: as good as gone for an undo
    }
    return now;
}

}  // namespace

TEntryState StateOf(const TChangeEntry& entry, const std::vector<TChangeEntry>& all)
{
    const TFileNow now = LookAt(entry);
    switch (CheckUndo(entry, now)) {
    case TUndoEligibility::CanUndo: return TEntryState::CanUndo;
    case TUndoEligibility::FileGone: return TEntryState::FileGone;
    case TUndoEligibility::OtherFile: return TEntryState::OtherFile;
    case TUndoEligibility::NotARecordChange: return TEntryState::WholeFile;
    case TUndoEligibility::RecordRewritten: break;
    }
    const bool undone = std::any_of(all.begin(), all.end(), [&](const TChangeEntry& other) {
        return other.action == TChangeAction::Undo && other.undoneId == entry.id;
    });
    return undone && now.bytes == entry.before ? TEntryState::AlreadyUndone : TEntryState::RecordRewritten;
}

}  // namespace arcsaga
