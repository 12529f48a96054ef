// The change history store: opening with repair, recording and reading entries.
#include "history/change_history.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "history/history_schema.h"
#include "history/move_aside.h"
#include "history/sqlite_db.h"

namespace arcsaga {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

std::unique_ptr<TSqliteDb> OpenPrepared(const std::string& path)
{
    auto db = std::make_unique<TSqliteDb>(path);
    PrepareHistorySchema(*db);
    return db;
}

// Whether the failure lies in the file itself, so that a new file in its place may work; other
// failures (the disk, a lock held elsewhere, no memory) would meet a new file just the same.
bool IsBadFile(const ESqliteError& error, const std::string& path)
{
    switch (error.primaryCode()) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return true;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return fs::symlink_status(path).type() != fs::file_type::not_found;  // unreadable, unwritable
    default: return false;
    }
}

std::int64_t NanosecondsOf(Clock::time_point when)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

Clock::time_point TimeOfNanoseconds(std::int64_t ns)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

// The reason the entry cannot be stored as it is, or empty.
std::string InvalidEntryReason(const TChangeEntry& entry)
{
    if (!fs::path(entry.path).is_absolute())
        return "the save's path \"" + entry.path + "\" is not absolute";
    if (entry.kind.empty())
        return "the entry names no record kind";
    if (entry.before.size() != entry.after.size())
        return "the bytes before and after differ in length";
    if (entry.action == TChangeAction::Undo && !entry.undoneId)
        return "the undo names no entry it undid";
    return std::string();
}

// Reads the columns of kEntryColumns, in their order.
TChangeEntry EntryOfRow(const TSqliteStatement& row)
{
    TChangeEntry entry;
    entry.id = row.Int(0);
    entry.when = TimeOfNanoseconds(row.Int(1));
    entry.path = row.Text(2);
    entry.file = TFileIdentity{static_cast<std::uint64_t>(row.Int(3)), static_cast<std::uint64_t>(row.Int(4)),
                               row.Int(5)};
    entry.kind = row.Text(6);
    entry.offset = row.Int(7);
    entry.before = row.Blob(8);
    entry.after = row.Blob(9);
    const std::string key = row.Text(10);
    const std::optional<TChangeAction> action = ActionOfKey(key);
    if (!action)
        throw std::runtime_error("entry " + std::to_string(entry.id) + " has an unknown action \"" + key +
                                 "\"");
    entry.action = *action;
    if (!row.IsNull(11))
        entry.undoneId = row.Int(11);
    return entry;
}

std::vector<TChangeEntry> EntriesOf(TSqliteStatement& query)
{
    std::vector<TChangeEntry> entries;
    while (query.Step()) entries.push_back(EntryOfRow(query));
    return entries;
}

// A query of entries with the condition and order given; newest first is by id, which only grows.
std::string SelectEntries(const char* rest)
{
    return std::string("SELECT ") + kEntryColumns + " FROM changes " + rest;
}

template <typename T, typename Action>
THistoryResult<T> Guarded(const std::unique_ptr<TSqliteDb>& db, const std::string& unavailable, Action action)
{
    if (!db)
        return THistoryResult<T>::Failed("the change history is unavailable: " + unavailable);
    try {
        return THistoryResult<T>::Ok(action(*db));
    } catch (const std::exception& error) {
        return THistoryResult<T>::Failed(error.what());
    }
}

}  // namespace

TChangeHistory::TChangeHistory(const std::string& path) : path_(path)
{
    try {
        Open();
    } catch (const std::exception& error) {
        BecomeUnavailable(error.what());
    }
}

TChangeHistory::~TChangeHistory() = default;
TChangeHistory::TChangeHistory(TChangeHistory&&) noexcept = default;
TChangeHistory& TChangeHistory::operator=(TChangeHistory&&) noexcept = default;

void TChangeHistory::Open()
{
    if (path_.empty()) {
        throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path");
    }
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty())
        fs::create_directories(folder);

    std::string reason;
    try {
        db_ = OpenPrepared(path_);
        return;
    } catch (const EForeignHistoryError& error) {
        reason = error.what();
    } catch (const ESqliteError& error) {
        if (!IsBadFile(error, path_))
            throw;
        reason = error.what();
    }

    // Not a history we can use: keep the file for whoever wants to look at it, and start anew.
    std::string aside;
    try {
        aside = MoveHistoryAside(path_, Clock::now());
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(reason + "; it cannot be moved aside: " + error.what());
    }
    notice_ = THistoryNotice{THistoryNoticeKind::MovedAside, path_, aside, reason};
    db_ = OpenPrepared(path_);
}

void TChangeHistory::BecomeUnavailable(const std::string& reason)
{
    db_.reset();
    unavailableReason_ = reason;
    const std::string movedTo = notice_ ? notice_->movedTo : std::string();
    notice_ = THistoryNotice{THistoryNoticeKind::Unavailable, path_, movedTo, reason};
}

std::optional<THistoryNotice> TChangeHistory::TakeNotice()
{
    return std::exchange(notice_, std::nullopt);
}

THistoryResult<std::int64_t> TChangeHistory::Record(const TChangeEntry& entry)
{
    const std::string invalid = InvalidEntryReason(entry);
    if (!invalid.empty())
        return THistoryResult<std::int64_t>::Failed(invalid);
    return Guarded<std::int64_t>(db_, unavailableReason_, [&](TSqliteDb& db) {
        TSqliteStatement insert(db,
                                "INSERT INTO changes (at_ns, path, device, inode, size, kind, record_offset, "
                                "bytes_before, bytes_after, action_key, undone_id) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        insert.Bind(1, NanosecondsOf(entry.when));
        insert.Bind(2, entry.path);
        insert.Bind(3, static_cast<std::int64_t>(entry.file.device));
        insert.Bind(4, static_cast<std::int64_t>(entry.file.inode));
        insert.Bind(5, entry.file.size);
        insert.Bind(6, entry.kind);
        insert.Bind(7, entry.offset);
        insert.Bind(8, entry.before);
        insert.Bind(9, entry.after);
        insert.Bind(10, std::string(ActionKey(entry.action)));
        if (entry.undoneId) {
            insert.Bind(11, *entry.undoneId);
        } else {
            insert.BindNull(11);
        }
        // One statement outside a transaction commits itself, synced to the disk (synchronous FULL).
        insert.Step();
        return db.LastInsertId();
    });
}

THistoryResult<std::vector<TChangeEntry>> TChangeHistory::List(const std::string& savePath)
{
    return Guarded<std::vector<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql = SelectEntries("WHERE path = ?1 ORDER BY id DESC");
        TSqliteStatement query(db, sql.c_str());
        query.Bind(1, savePath);
        return EntriesOf(query);
    });
}

THistoryResult<std::vector<TChangeEntry>> TChangeHistory::ListAll()
{
    return Guarded<std::vector<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql = SelectEntries("ORDER BY id DESC");
        TSqliteStatement query(db, sql.c_str());
        return EntriesOf(query);
    });
}

THistoryResult<std::optional<TChangeEntry>> TChangeHistory::Find(std::int64_t id)
{
    return Guarded<std::optional<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql = SelectEntries("WHERE id = ?1");
        TSqliteStatement query(db, sql.c_str());
        query.Bind(1, id);
        std::optional<TChangeEntry> found;
        if (query.Step())
            found = EntryOfRow(query);
        return found;
    });
}

}  // namespace arcsaga
