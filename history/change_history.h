// The per-user change history: every change, undo and restore the program wrote, kept in SQLite.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/change_entry.h"
#include "history/history_result.h"

namespace arcsaga {

class TSqliteDb;

// Something about the history the program tells the user once.
enum class THistoryNoticeKind {
    MovedAside,   // the file was no usable history: it was kept under movedTo, a new one started
    Unavailable,  // no history can be kept at this location now; changes go on without entries
};

struct THistoryNotice {
    THistoryNoticeKind kind;
    std::string path;     // the history file
    std::string movedTo;  // where the bad file was kept; empty when nothing was moved
    std::string reason;   // what went wrong, with the system's or SQLite's own words
};

// A history file, opened (with its folder and the file created as needed) at construction.
// Nothing here throws: a failure is a value, so a broken history never stops a change. A file
// that is not a usable history (not a database, damaged, holding other tables, unreadable) is
// moved aside and a new one started; a location that cannot be written leaves the store
// unavailable, and every operation then fails with the reason.
class TChangeHistory {
public:
    explicit TChangeHistory(const std::string& path);  // e.g. DefaultHistoryPath()
    ~TChangeHistory();
    TChangeHistory(TChangeHistory&&) noexcept;
    TChangeHistory& operator=(TChangeHistory&&) noexcept;

    const std::string& path() const { return path_; }
    bool IsAvailable() const { return db_ != nullptr; }
    const std::string& UnavailableReason() const { return unavailableReason_; }  // empty if available

    // What happened at the opening that the user should hear of, handed out once.
    std::optional<THistoryNotice> TakeNotice();

    // Stores the entry (its id is ignored) and returns its new id. Durable when it returns: the
    // commit has been synced to the disk. Refused when before and after differ in length, the
    // path is not absolute, the kind is empty, or an undo names no existing entry.
    THistoryResult<std::int64_t> Record(const TChangeEntry& entry);

    // The entries of that exact path, newest first.
    THistoryResult<std::vector<TChangeEntry>> List(const std::string& savePath);
    // All entries, newest first.
    THistoryResult<std::vector<TChangeEntry>> ListAll();
    // The entry with that id, nullopt when there is none.
    THistoryResult<std::optional<TChangeEntry>> Find(std::int64_t id);

private:
    void Open();
    void BecomeUnavailable(const std::string& reason);

    std::string path_;
    std::unique_ptr<TSqliteDb> db_;
    std::string unavailableReason_;
    std::optional<THistoryNotice> notice_;
};

}  // namespace arcsaga
