// Reads a change's record as it is on disk now and judges it with CheckUndo.
#include "history/entry_state.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "history/history_operations.h"

#include "platform/file_paths.h"
#include "platform/file_stream.h"

namespace arcsaga {

namespace {

// The newest later entry that put this entry's bytes before back: its undo or a restore of the
// same save; nullptr when there is none.
const TChangeEntry* LaterTakeBack(const TChangeEntry& entry, const std::vector<TChangeEntry>& all)
{
    const TChangeEntry* newest = nullptr;
    for (const TChangeEntry& other : all) {
        const bool takesBack = (other.action == TChangeAction::Undo && other.undoneId == entry.id) ||
                               other.action == TChangeAction::Restore;
        if (other.id > entry.id && takesBack && (newest == nullptr || other.id > newest->id))
            newest = &other;
    }
    return newest;
}

// Whether the file is now exactly as one of the save's entries from this one on left it (its
// device, inode and, where recorded, modification time): then only the program wrote it since.
bool AsOurWriteLeftIt(const TChangeEntry& entry, const std::vector<TChangeEntry>& all, const TFileNow& now)
{
    return std::any_of(all.begin(), all.end(), [&](const TChangeEntry& other) {
        return other.id >= entry.id && other.file.device == now.file.device &&
               other.file.inode == now.file.inode &&
               (!other.modifiedNs || *other.modifiedNs == now.modifiedNs);
    });
}

}  // namespace

TFileNow LookAt(const TChangeEntry& entry)
{
    TFileNow now;
    if (KindOfPath(entry.path) != TPathKind::Regular)
        return now;
    try {
        TFileStream file(entry.path, TFileStream::Mode::OpenReadOnly);
        const struct stat st = file.Stat();
        now.file = IdentityOf(st);
        now.modifiedNs = ModifiedNsOf(st);
        now.bytes.resize(entry.after.size());
        file.Seek(entry.offset);
        now.bytes.resize(file.Read(now.bytes.data(), now.bytes.size()));
        now.regularFile = true;
    } catch (const EFileStreamError&) {
        now.regularFile = false;  // unreadable now: as good as gone for an undo
    }
    return now;
}

TEntryState StateOf(const TChangeEntry& entry, const std::vector<TChangeEntry>& all,
                    std::optional<std::int64_t> backupEntryId)
{
    if (entry.action == TChangeAction::Restore)
        return backupEntryId == entry.id ? TEntryState::RestoreOfBackup : TEntryState::EarlierRestore;
    const TFileNow now = LookAt(entry);
    const TUndoCheck check = CheckUndo(entry, now);
    switch (check.eligibility) {
    case TUndoEligibility::CanUndo:
        return check.savedAgain && !AsOurWriteLeftIt(entry, all, now) ? TEntryState::CanUndoSavedAgain
                                                                      : TEntryState::CanUndo;
    case TUndoEligibility::FileGone: return TEntryState::FileGone;
    case TUndoEligibility::FileTooShort: return TEntryState::FileTooShort;
    case TUndoEligibility::NotARecordChange:
    case TUndoEligibility::RecordRewritten: break;
    }
    const TChangeEntry* takeBack = LaterTakeBack(entry, all);
    if (takeBack == nullptr || now.bytes != entry.before)
        return TEntryState::RecordRewritten;
    return takeBack->action == TChangeAction::Undo ? TEntryState::AlreadyUndone : TEntryState::RestoredBefore;
}

std::vector<TEntryState> StatesOf(const std::vector<TChangeEntry>& entries)
{
    // One save's entries and the entry its backup belongs to, looked up once per save.
    std::map<std::string, std::pair<std::vector<TChangeEntry>, std::optional<std::int64_t>>> saves;
    for (const TChangeEntry& entry : entries) saves[entry.path].first.push_back(entry);
    for (auto& [path, save] : saves) {
        const std::optional<TChangeEntry> owner =
            EntryOfBackup(save.first, BackupOf(TSaveIdentity{path, path, 0, 0, true}));
        if (owner)
            save.second = owner->id;
    }
    std::vector<TEntryState> states;
    states.reserve(entries.size());
    for (const TChangeEntry& entry : entries) {
        const auto& save = saves.at(entry.path);
        states.push_back(StateOf(entry, save.first, save.second));
    }
    return states;
}

}  // namespace arcsaga
