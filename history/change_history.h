// The per-user change history: every change, undo and restore the program wrote, kept in SQLite.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/change_entry.h"
#include "history/history_result.h"
#include "history/pending_step.h"
#include "savefile/save_identity.h"

namespace arcsaga {

class TSqliteDb;

// Something about the history the program tells the user once.
enum class THistoryNoticeKind {
    MovedAside,    // the file was no usable history: it was kept under movedTo, a new one started
    Unavailable,   // no history can be kept at this location now; changes go on without entries
    ReadOnly,      // the history can be read but not written (a read-only file or folder): its
                   // entries are listed, new changes go on without entries
    NewerVersion,  // a newer version of the program wrote the file: it is only read, never changed
};

struct THistoryNotice {
    THistoryNoticeKind kind;
    std::string path;     // the history file
    std::string movedTo;  // where the bad file was kept; empty when nothing was moved
    std::string reason;   // what went wrong, with the system's or SQLite's own words
};

// A history file, opened (with its folder and the file created as needed) at construction, and
// migrated from an older version of the program's schema. Nothing here throws: a failure is a
// value, so a broken history never stops a change. A file SQLite finds damaged, or one that is
// no history of ours, is moved aside and a new one started; a history this user may read but not
// write, or one a newer version of the program wrote, is opened read only (listed, nothing
// recorded; a newer one whose entries cannot be read is left alone, unavailable); a location that
// can be neither read nor written leaves the store unavailable, and every operation then fails
// with the reason.
class TChangeHistory {
public:
    explicit TChangeHistory(const std::string& path);  // e.g. DefaultHistoryPath()
    ~TChangeHistory();
    TChangeHistory(TChangeHistory&&) noexcept;
    TChangeHistory& operator=(TChangeHistory&&) noexcept;

    const std::string& path() const { return path_; }
    bool IsAvailable() const { return db_ != nullptr; }  // readable, at least
    bool IsReadOnly() const { return !readOnlyReason_.empty(); }
    const std::string& UnavailableReason() const { return unavailableReason_; }  // empty if available

    // What happened at the opening that the user should hear of, handed out once.
    std::optional<THistoryNotice> TakeNotice();

    // Stores the entry (its id is ignored) and returns its new id. Durable when it returns: the
    // commit has been synced to the disk. Refused when before and after differ in length, the
    // path is not absolute, the kind is empty, or an undo names no existing entry.
    THistoryResult<std::int64_t> Record(const TChangeEntry& entry);
    // The same, and in the same transaction ends the pending step stepId (when given); with
    // keepOpen the step stays, noting the entry, for the recovery to finish.
    THistoryResult<std::int64_t> Record(const TChangeEntry& entry, std::optional<std::int64_t> stepId,
                                        bool keepOpen = false);

    // Notes a step about to write, before it writes anything; its id, durable when it returns.
    THistoryResult<std::int64_t> BeginStep(const TPendingStep& step);
    // Ends a step that recorded nothing (it failed, or the recovery found nothing to record).
    THistoryResult<bool> EndStep(std::int64_t stepId);
    // The steps begun and not ended, oldest first (none in a file older than version 3).
    THistoryResult<std::vector<TPendingStep>> PendingSteps();
    // Notes that the entry made the backup after all, and which file it is (the recovery of a
    // restore whose kept copy became the backup).
    THistoryResult<bool> NoteBackupMade(std::int64_t entryId, const TFileIdentity& backup);

    // The entries of that save, newest first: those recorded under its real path or under the
    // path it was chosen by, so that a change made through a link is listed by either.
    THistoryResult<std::vector<TChangeEntry>> List(const TSaveIdentity& save);
    THistoryResult<std::vector<TChangeEntry>> List(const std::string& savePath);  // resolved first
    // All entries, newest first.
    THistoryResult<std::vector<TChangeEntry>> ListAll();
    // The entry with that id, nullopt when there is none.
    THistoryResult<std::optional<TChangeEntry>> Find(std::int64_t id);

private:
    void Open();
    void OpenReadOnly(const std::string& whyNotWritable);
    void OpenNewerReadOnly(const std::string& why);
    void MoveAsideAndStartAnew(const std::string& reason);
    void BecomeUnavailable(const std::string& reason);

    std::string path_;
    std::unique_ptr<TSqliteDb> db_;
    std::string unavailableReason_;
    std::string readOnlyReason_;
    int version_ = 0;  // of the file's schema: a file opened read only keeps its own
    std::optional<THistoryNotice> notice_;
};

}  // namespace arcsaga
