// Reads a change's record as it is on disk now and judges it with CheckUndo.
#include "history/entry_state.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <utility>

#include "history/history_operations.h"

#include "savefile/file_paths.h"
#include "savefile/file_stream.h"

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

// Whether the other entry left the file as it is now (its device, inode and, where recorded,
// modification time).
bool LeftItAsItIs(const TChangeEntry& other, const TFileNow& now)
{
    return other.file.device == now.file.device && other.file.inode == now.file.inode &&
           (!other.modifiedNs || *other.modifiedNs == now.modifiedNs);
}

// The newest entry that left the file as it is now, or 0: the file is as one of the save's entries
// from an entry on left it (only the program wrote it since) when that id is not older.
std::int64_t NewestThatLeftIt(const std::vector<TChangeEntry>& all, const TFileNow& now)
{
    std::int64_t newest = 0;
    for (const TChangeEntry& other : all) {
        if (LeftItAsItIs(other, now))
            newest = std::max(newest, other.id);
    }
    return newest;
}

// The state, once the file is read and the later entries are known: takeBack is the newest later
// undo or restore of the entry (or null), ourWrite whether only the program wrote the file since.
TEntryState Judge(const TChangeEntry& entry, const TFileNow& now, const TChangeEntry* takeBack, bool ourWrite,
                  std::optional<std::int64_t> backupEntryId)
{
    if (entry.action == TChangeAction::Restore)
        return backupEntryId == entry.id ? TEntryState::RestoreOfBackup : TEntryState::EarlierRestore;
    const TUndoCheck check = CheckUndo(entry, now);
    switch (check.eligibility) {
    case TUndoEligibility::CanUndo:
        return check.savedAgain && !ourWrite ? TEntryState::CanUndoSavedAgain : TEntryState::CanUndo;
    case TUndoEligibility::FileGone: return TEntryState::FileGone;
    case TUndoEligibility::FileTooShort: return TEntryState::FileTooShort;
    case TUndoEligibility::NotARecordChange:
    case TUndoEligibility::RecordRewritten: break;
    }
    if (takeBack == nullptr || now.bytes != entry.before)
        return TEntryState::RecordRewritten;
    return takeBack->action == TChangeAction::Undo ? TEntryState::AlreadyUndone : TEntryState::RestoredBefore;
}

// A file as it is now, opened once and read at each entry's place (each place read once).
class TFileLook {
public:
    explicit TFileLook(const std::string& path)
    {
        if (KindOfPath(path) != TPathKind::Regular)
            return;
        try {
            file_ = std::make_unique<TFileStream>(path, TFileStream::Mode::OpenReadOnly);
            const struct stat st = file_->Stat();
            base_.file = IdentityOf(st);
            base_.modifiedNs = ModifiedNsOf(st);
            base_.regularFile = true;
        } catch (const EFileStreamError&) {
            file_.reset();  // unreadable now: as good as gone for an undo
        }
    }

    // Device, inode, size and time, without the bytes.
    const TFileNow& Identity() const { return base_; }

    TFileNow At(std::int64_t offset, std::size_t length)
    {
        TFileNow now = base_;
        if (!file_)
            return now;
        const auto known = read_.find({offset, length});
        if (known != read_.end()) {
            now.bytes = known->second;
            return now;
        }
        try {
            now.bytes.resize(length);
            file_->Seek(offset);
            now.bytes.resize(file_->Read(now.bytes.data(), now.bytes.size()));
        } catch (const EFileStreamError&) {
            now = TFileNow{};  // a read that fails now: unreadable, as when it cannot be opened
            return now;
        }
        read_.emplace(std::make_pair(offset, length), now.bytes);
        return now;
    }

private:
    std::unique_ptr<TFileStream> file_;
    TFileNow base_;
    std::map<std::pair<std::int64_t, std::size_t>, std::vector<std::uint8_t>> read_;
};

}  // namespace

TFileNow LookAt(const TChangeEntry& entry)
{
    return TFileLook(entry.path).At(entry.offset, entry.after.size());
}

TEntryState StateOf(const TChangeEntry& entry, const std::vector<TChangeEntry>& all,
                    std::optional<std::int64_t> backupEntryId)
{
    const TFileNow now = entry.action == TChangeAction::Restore ? TFileNow{} : LookAt(entry);
    return Judge(entry, now, LaterTakeBack(entry, all), NewestThatLeftIt(all, now) >= entry.id,
                 backupEntryId);
}

std::vector<TEntryState> StatesOfSave(const std::vector<TChangeEntry>& all,
                                      std::optional<std::int64_t> backupEntryId)
{
    // The take-backs, found once: the newest undo of each entry, and the restores by id.
    std::unordered_map<std::int64_t, const TChangeEntry*> newestUndoOf;
    std::vector<const TChangeEntry*> restores;
    for (const TChangeEntry& other : all) {
        if (other.action == TChangeAction::Undo && other.undoneId) {
            const TChangeEntry*& newest = newestUndoOf[*other.undoneId];
            if (newest == nullptr || other.id > newest->id)
                newest = &other;
        } else if (other.action == TChangeAction::Restore) {
            restores.push_back(&other);
        }
    }
    const auto* newestRestore =
        restores.empty()
            ? nullptr
            : *std::max_element(restores.begin(), restores.end(),
                                [](const TChangeEntry* a, const TChangeEntry* b) { return a->id < b->id; });
    // Each file the entries name, looked at once, with the newest entry that left it as it is.
    struct TLook {
        std::unique_ptr<TFileLook> file;
        std::int64_t newestThatLeftIt = 0;
    };
    std::map<std::string, TLook> looks;
    for (const TChangeEntry& entry : all) {
        if (entry.action == TChangeAction::Restore || looks.count(entry.path) != 0)
            continue;
        TLook& look = looks[entry.path];
        look.file = std::make_unique<TFileLook>(entry.path);
        look.newestThatLeftIt = NewestThatLeftIt(all, look.file->Identity());
    }

    std::vector<TEntryState> states;
    states.reserve(all.size());
    for (const TChangeEntry& entry : all) {
        if (entry.action == TChangeAction::Restore) {
            states.push_back(Judge(entry, TFileNow{}, nullptr, false, backupEntryId));
            continue;
        }
        const TChangeEntry* takeBack = nullptr;
        if (const auto undo = newestUndoOf.find(entry.id);
            undo != newestUndoOf.end() && undo->second->id > entry.id)
            takeBack = undo->second;
        if (newestRestore != nullptr && newestRestore->id > entry.id &&
            (takeBack == nullptr || newestRestore->id > takeBack->id))
            takeBack = newestRestore;
        TLook& look = looks.at(entry.path);
        states.push_back(Judge(entry, look.file->At(entry.offset, entry.after.size()), takeBack,
                               look.newestThatLeftIt >= entry.id, backupEntryId));
    }
    return states;
}

std::vector<TEntryState> StatesOf(const std::vector<TChangeEntry>& entries)
{
    // One save's entries and the entry its backup belongs to, looked up once per save.
    std::map<std::string, std::vector<std::size_t>> saves;
    for (std::size_t i = 0; i < entries.size(); ++i) saves[entries[i].path].push_back(i);
    std::vector<TEntryState> states(entries.size());
    for (const auto& [path, rows] : saves) {
        std::vector<TChangeEntry> save;
        save.reserve(rows.size());
        for (const std::size_t row : rows) save.push_back(entries[row]);
        const std::optional<TChangeEntry> owner =
            EntryOfBackup(save, BackupOf(TSaveIdentity{path, path, 0, 0, true}));
        const std::vector<TEntryState> judged =
            StatesOfSave(save, owner ? std::optional<std::int64_t>(owner->id) : std::nullopt);
        for (std::size_t i = 0; i < rows.size(); ++i) states[rows[i]] = judged[i];
    }
    return states;
}

}  // namespace arcsaga
