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

// The connection is handed out only after its schema is prepared. If either step throws, the
// connection is closed on the way out and the caller's db_ is not assigned.
std::unique_ptr<TSqliteDb> OpenPrepared(const std::string& path)
{
    auto db = std::make_unique<TSqliteDb>(path);
    PrepareHistorySchema(*db);
    return db;  // at kHistorySchemaVersion now
}

// Whether SQLite found the file itself damaged, so that a new file in its place may work; other
// failures (the disk, rights, a lock held elsewhere, no memory) would meet a new file just the same.
bool IsDamaged(const ESqliteError& error)
{
    return error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT;
}

// Whether the failure says only that this user may not write the file or its folder.
bool IsNotWritable(const ESqliteError& error, const std::string& path)
{
    // The code alone does not settle it: SQLite also answers SQLITE_CANTOPEN when there is no file
    // and none can be made. Only when something stands at the path is a second, read-only opening
    // worth trying. The link itself is looked at, not its target.
    switch (error.primaryCode()) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return fs::symlink_status(path).type() != fs::file_type::not_found;
    default: return false;
    }
}

std::int64_t NanosecondsOf(Clock::time_point when)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

// The inverse of NanosecondsOf. The cast drops whatever is finer than the clock's own tick.
Clock::time_point TimeOfNanoseconds(std::int64_t ns)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

// The reason the entry cannot be stored as it is, or empty.
std::string InvalidEntryReason(const TChangeEntry& entry)
{
    if (!fs::path(entry.path).is_absolute())
        return "the save's path \"" + entry.path + "\" is not absolute";
    if (entry.kind.empty() && entry.action != TChangeAction::Restore)
        return "the entry names no record kind";
    // Both may be empty, which is how a restore passes: RestoreFromBackup fills in no bytes.
    if (entry.before.size() != entry.after.size())
        return "the bytes before and after differ in length";
    if (entry.action == TChangeAction::Undo && !entry.undoneId)
        return "the undo names no entry it undid";
    return std::string();
}

// Reads the columns of EntryColumns, in their order.
TChangeEntry EntryOfRow(const TSqliteStatement& row)
{
    // The indexes 0 to 17 are fixed here, so a column moved or added in EntryColumns has to be
    // moved or added here as well.
    TChangeEntry entry;
    entry.id = row.Int(0);
    entry.when = TimeOfNanoseconds(row.Int(1));
    entry.path = row.Text(2);
    // Device and inode are unsigned, but SQLite integers are signed 64-bit. The casts in
    // BindRecordWrite and here keep the bits: an inode of 2^64 - 1 is stored as -1 and comes back
    // as 2^64 - 1.
    entry.file = TFileIdentity{static_cast<std::uint64_t>(row.Int(3)), static_cast<std::uint64_t>(row.Int(4)),
                               row.Int(5)};
    entry.kind = row.Text(6);
    entry.offset = row.Int(7);
    entry.before = row.Blob(8);
    entry.after = row.Blob(9);
    const std::string key = row.Text(10);
    const std::optional<TChangeAction> action = ActionOfKey(key);
    // The exception ends the whole query, not just this row: through Guarded, one such row makes
    // List or ListAll return a failure instead of a shortened list.
    if (!action)
        throw std::runtime_error("entry " + std::to_string(entry.id) + " has an unknown action \"" + key +
                                 "\"");
    entry.action = *action;
    if (!row.IsNull(11))
        entry.undoneId = row.Int(11);
    if (!row.IsNull(12))
        entry.chosenPath = row.Text(12);
    if (!row.IsNull(13))
        entry.modifiedNs = row.Int(13);
    entry.madeBackup = row.Int(14) != 0;
    // The backup's size is not stored and reads back as 0, so this identity must be compared by
    // device and inode, as EntryOfBackup does. The == of TFileIdentity would also compare the
    // sizes.
    if (!row.IsNull(15) && !row.IsNull(16))
        entry.backupFile = TFileIdentity{static_cast<std::uint64_t>(row.Int(15)),
                                         static_cast<std::uint64_t>(row.Int(16)), 0};
    if (!row.IsNull(17))
        entry.backupOfId = row.Int(17);
    return entry;
}

std::vector<TChangeEntry> EntriesOf(TSqliteStatement& query)
{
    std::vector<TChangeEntry> entries;
    while (query.Step()) entries.push_back(EntryOfRow(query));
    return entries;
}

// A query of entries with the condition and order given; newest first is by id, which only grows.
std::string SelectEntries(int version, const char* rest)
{
    // The version picks the column list, since an older file opened read-only keeps its old
    // tables. The text in rest becomes part of the SQL as it is, so values belong in ?1, ?2 and
    // are bound afterwards.
    return std::string("SELECT ") + EntryColumns(version) + " FROM changes " + rest;
}

void BindOptional(TSqliteStatement& statement, int index, const std::optional<std::int64_t>& value)
{
    // Null and 0 stay different: a missing value is read back as nullopt, not as id or time 0.
    if (value) {
        statement.Bind(index, *value);
    } else {
        statement.BindNull(index);
    }
}

// Runs the action on the open database and turns its outcome into a result: the returned value
// becomes Ok, a std::exception becomes Failed with its text. The methods below can therefore let
// SQLite errors be thrown inside their lambdas.
template <typename T, typename Action>
THistoryResult<T> Guarded(const std::unique_ptr<TSqliteDb>& db, const std::string& unavailable, Action action)
{
    // A null db is how an unavailable store is recognised; the action is then not run at all.
    if (!db)
        return THistoryResult<T>::Failed("the change history is unavailable: " + unavailable);
    try {
        return THistoryResult<T>::Ok(action(*db));
    } catch (const std::exception& error) {
        return THistoryResult<T>::Failed(error.what());
    }
}

// An insert into the table of the part an entry and a pending step share, bound to ?1 to ?13 by
// BindRecordWrite, and then the table's own four columns, ?14 to ?17.
std::string InsertSql(const char* table, const char* ownColumns)
{
    // ownColumns must name exactly four columns, because the placeholders are fixed at seventeen.
    // Their order decides what ?14 to ?17 mean: for "changes", ?14 is modified_ns and ?17 is
    // backup_inode.
    return std::string("INSERT INTO ") + table +
           " (action_key, path, chosen_path, kind, record_offset, bytes_before, bytes_after, undone_id, "
           "backup_of_id, device, inode, size, at_ns, " +
           ownColumns +
           ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
}

// Takes the shared base, so entries and pending steps are stored alike. The file and the time come
// separately because TRecordWrite holds neither.
void BindRecordWrite(TSqliteStatement& insert, const TRecordWrite& write, const TFileIdentity& file,
                     std::chrono::system_clock::time_point when)
{
    insert.Bind(1, std::string(ActionKey(write.action)));
    insert.Bind(2, write.path);
    // An unknown chosen path is stored as null, which the readers turn back into an empty string
    // and the query in List leaves out of its comparison.
    if (write.chosenPath.empty()) {
        insert.BindNull(3);
    } else {
        insert.Bind(3, write.chosenPath);
    }
    insert.Bind(4, write.kind);
    insert.Bind(5, write.offset);
    insert.Bind(6, write.before);
    insert.Bind(7, write.after);
    BindOptional(insert, 8, write.undoneId);
    BindOptional(insert, 9, write.backupOfId);
    insert.Bind(10, static_cast<std::int64_t>(file.device));
    insert.Bind(11, static_cast<std::int64_t>(file.inode));
    insert.Bind(12, file.size);
    insert.Bind(13, NanosecondsOf(when));
}

// Binds a backup's device and inode, or nulls when it is not known.
void BindBackupFile(TSqliteStatement& insert, int index, const std::optional<TFileIdentity>& backup)
{
    // Fills two neighbouring placeholders, index and index + 1, so 16 covers ?16 and ?17. They are
    // set or null together; the readers take a backup as known only when both are present.
    if (backup) {
        insert.Bind(index, static_cast<std::int64_t>(backup->device));
        insert.Bind(index + 1, static_cast<std::int64_t>(backup->inode));
    } else {
        insert.BindNull(index);
        insert.BindNull(index + 1);
    }
}

// Inserts the entry; its new id.
std::int64_t InsertEntry(TSqliteDb& db, const TChangeEntry& entry)
{
    // The order of these names has to match the bindings of 14 to 17 below.
    const std::string sql = InsertSql("changes", "modified_ns, made_backup, backup_device, backup_inode");
    TSqliteStatement insert(db, sql.c_str());
    BindRecordWrite(insert, entry, entry.file, entry.when);
    BindOptional(insert, 14, entry.modifiedNs);
    insert.Bind(15, std::int64_t{entry.madeBackup ? 1 : 0});
    BindBackupFile(insert, 16, entry.backupFile);
    insert.Step();
    // Asked for directly after the insert, since a later insert on this connection would replace
    // the value.
    return db.LastInsertId();
}

// Reads the columns of PendingStepColumns, in their order.
TPendingStep PendingStepOfRow(const TSqliteStatement& row)
{
    // The column order differs from that of an entry: here the action is column 2 and the path
    // column 3, so the indexes of EntryOfRow cannot be reused.
    TPendingStep step;
    step.id = row.Int(0);
    step.when = TimeOfNanoseconds(row.Int(1));
    const std::string key = row.Text(2);
    const std::optional<TChangeAction> action = ActionOfKey(key);
    // As with entries, one unreadable step makes the whole PendingSteps call fail.
    if (!action)
        throw std::runtime_error("step " + std::to_string(step.id) + " has an unknown action \"" + key +
                                 "\"");
    step.action = *action;
    step.path = row.Text(3);
    if (!row.IsNull(4))
        step.chosenPath = row.Text(4);
    step.file = TFileIdentity{static_cast<std::uint64_t>(row.Int(5)), static_cast<std::uint64_t>(row.Int(6)),
                              row.Int(7)};
    step.kind = row.Text(8);
    step.offset = row.Int(9);
    step.before = row.Blob(10);
    step.after = row.Blob(11);
    if (!row.IsNull(12))
        step.undoneId = row.Int(12);
    step.copyPath = row.Text(13);
    step.backupPath = row.Text(14);
    if (!row.IsNull(15) && !row.IsNull(16))
        step.backupFile = TFileIdentity{static_cast<std::uint64_t>(row.Int(15)),
                                        static_cast<std::uint64_t>(row.Int(16)), 0};
    if (!row.IsNull(17))
        step.backupOfId = row.Int(17);
    // Set once Record has stored the entry but kept the step open. A step with an entryId is thus
    // already in the history, and recording it again would list the same write twice.
    if (!row.IsNull(18))
        step.entryId = row.Int(18);
    return step;
}

}  // namespace

// A store that cannot be opened does not make construction fail with a std::exception. The object
// exists with a null db_, its calls return failures that carry the reason, and TakeNotice tells
// what happened.
TChangeHistory::TChangeHistory(const std::string& path) : path_(path)
{
    try {
        Open();
    } catch (const std::exception& error) {
        BecomeUnavailable(error.what());
    }
}

// Defined here, where TSqliteDb is a complete type, as destroying the connection held by db_
// requires.
TChangeHistory::~TChangeHistory() = default;
TChangeHistory::TChangeHistory(TChangeHistory&&) noexcept = default;
TChangeHistory& TChangeHistory::operator=(TChangeHistory&&) noexcept = default;

// Ends in one of three ways: a writable history at the current version, a history opened only for
// reading, or a new file after the old one was moved aside. Anything else leaves as an exception,
// which the constructor turns into an unavailable store.
void TChangeHistory::Open()
{
    if (path_.empty()) {
        throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path");
    }
    // A bare file name has an empty parent path, and then there is no folder to create.
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty())
        fs::create_directories(folder);

    std::string reason;
    try {
        db_ = OpenPrepared(path_);
        version_ = kHistorySchemaVersion;
        return;
    } catch (const ENewerHistoryError& error) {
        OpenNewerReadOnly(error.what());
        return;
    } catch (const EForeignHistoryError& error) {
        reason = error.what();
    } catch (const ESqliteError& error) {
        if (IsNotWritable(error, path_)) {
            // A history this user may only read (a read-only file or folder) is shown as it is.
            OpenReadOnly(error.what());
            return;
        }
        // A failure such as SQLITE_BUSY says nothing against the file itself, so the history stays
        // where it is and the store is unavailable this time. Moving it aside here would put away
        // a good history.
        if (!IsDamaged(error))
            throw;
        reason = error.what();
    }
    // Reached only for a foreign or damaged file. It stands after the handlers, so a failure while
    // starting anew goes to the constructor and does not lead to a second move.
    MoveAsideAndStartAnew(reason);
}

void TChangeHistory::OpenReadOnly(const std::string& whyNotWritable)
{
    try {
        // The connection is in db_ before its schema has been checked. The handlers below
        // therefore reset it, which keeps Guarded from using an unchecked database and closes the
        // file before it is moved aside.
        db_ = std::make_unique<TSqliteDb>(path_, TSqliteDb::Access::ReadOnly);
        version_ = CheckHistorySchemaReadOnly(*db_);
    } catch (const EForeignHistoryError& error) {
        db_.reset();
        MoveAsideAndStartAnew(error.what());
        return;
    } catch (const ESqliteError& error) {
        db_.reset();
        if (!IsDamaged(error))
            throw;
        MoveAsideAndStartAnew(error.what());
        return;
    }
    // Set only when reading works. A non-empty reason makes Record, BeginStep and NoteBackupMade
    // refuse, so it must stay empty on the paths above that start a new, writable file.
    readOnlyReason_ = whyNotWritable;
    notice_ = THistoryNotice{THistoryNoticeKind::ReadOnly, path_, std::string(), whyNotWritable};
}

void TChangeHistory::OpenNewerReadOnly(const std::string& why)
{
    // Read as it is, or not at all: a failure here (its tables unreadable to this version) makes
    // the store unavailable and leaves the file where it is.
    db_.reset();
    db_ = std::make_unique<TSqliteDb>(path_, TSqliteDb::Access::ReadOnly);
    // The version found in the file is kept, not kHistorySchemaVersion, because the later queries
    // choose their columns by it.
    version_ = CheckHistorySchemaReadOnly(*db_);
    readOnlyReason_ = why;
    notice_ = THistoryNotice{THistoryNoticeKind::NewerVersion, path_, std::string(), why};
}

void TChangeHistory::MoveAsideAndStartAnew(const std::string& reason)
{
    // Not a history we can use: keep the file for whoever wants to look at it, and start anew.
    std::string aside;
    try {
        aside = MoveHistoryAside(path_, Clock::now());
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(reason + "; it cannot be moved aside: " + error.what());
    }
    // Noted before the new file is opened: if that opening throws, BecomeUnavailable takes movedTo
    // from this notice, and the user still learns where the old history went.
    notice_ = THistoryNotice{THistoryNoticeKind::MovedAside, path_, aside, reason};
    db_ = OpenPrepared(path_);
    version_ = kHistorySchemaVersion;
}

void TChangeHistory::BecomeUnavailable(const std::string& reason)
{
    db_.reset();
    unavailableReason_ = reason;
    // Read before notice_ is replaced on the next line, or the place of a file already moved aside
    // would be lost.
    const std::string movedTo = notice_ ? notice_->movedTo : std::string();
    notice_ = THistoryNotice{THistoryNoticeKind::Unavailable, path_, movedTo, reason};
}

std::optional<THistoryNotice> TChangeHistory::TakeNotice()
{
    // A notice is given out once; a second call returns nullopt.
    return std::exchange(notice_, std::nullopt);
}

THistoryResult<std::int64_t> TChangeHistory::Record(const TChangeEntry& entry)
{
    return Record(entry, std::nullopt);
}

// Returns the new entry's id; the id already in the entry is not used. With a step, the entry is
// stored and the step ended, or marked with the entry's id when keepOpen is set, in the same
// transaction. RestoreFromBackup keeps the step open when the kept copy has not become the backup.
THistoryResult<std::int64_t> TChangeHistory::Record(const TChangeEntry& entry,
                                                    std::optional<std::int64_t> stepId, bool keepOpen)
{
    const std::string invalid = InvalidEntryReason(entry);
    if (!invalid.empty())
        return THistoryResult<std::int64_t>::Failed(invalid);
    if (!readOnlyReason_.empty())
        return THistoryResult<std::int64_t>::Failed("the change history can only be read: " +
                                                    readOnlyReason_);
    return Guarded<std::int64_t>(db_, unavailableReason_, [&](TSqliteDb& db) {
        // One transaction, committed synced to the disk (synchronous FULL): the entry is there
        // exactly when its step has ended.
        TSqliteTransaction transaction(db);
        const std::int64_t id = InsertEntry(db, entry);
        if (stepId) {
            // A step id that matches no row changes nothing and is no error; the entry is recorded
            // all the same.
            TSqliteStatement end(db, keepOpen ? "UPDATE pending_steps SET entry_id = ?2 WHERE id = ?1"
                                              : "DELETE FROM pending_steps WHERE id = ?1");
            end.Bind(1, *stepId);
            // Only the UPDATE has a ?2 to bind.
            if (keepOpen)
                end.Bind(2, id);
            end.Step();
        }
        transaction.Commit();
        return id;
    });
}

// Newest first, which EntryOfBackup relies on when it takes the first entry that fits. For a save
// chosen as /a/link whose real path is /b/save, entries that hold either path are found, even if
// the link pointed elsewhere when they were made.
THistoryResult<std::vector<TChangeEntry>> TChangeHistory::List(const TSaveIdentity& save)
{
    return Guarded<std::vector<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        // By the real file, or by the path it was chosen by: a link followed then or now.
        // (A first-version file read as it is has no chosen paths.)
        const std::string sql = SelectEntries(
            version_, version_ == 1
                          ? "WHERE path IN (?1, ?2) ORDER BY id DESC"
                          : "WHERE path IN (?1, ?2) OR (chosen_path IS NOT NULL AND chosen_path IN (?1, ?2)) "
                            "ORDER BY id DESC");
        TSqliteStatement query(db, sql.c_str());
        query.Bind(1, save.realPath);
        // Without a chosen path the real one is bound twice, so the query keeps its two
        // placeholders and does not search for an empty path.
        query.Bind(2, save.chosenPath.empty() ? save.realPath : save.chosenPath);
        return EntriesOf(query);
    });
}

THistoryResult<std::vector<TChangeEntry>> TChangeHistory::List(const std::string& savePath)
{
    return List(ResolveSaveIdentity(savePath));
}

THistoryResult<std::vector<TChangeEntry>> TChangeHistory::ListAll()
{
    return Guarded<std::vector<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql = SelectEntries(version_, "ORDER BY id DESC");
        TSqliteStatement query(db, sql.c_str());
        return EntriesOf(query);
    });
}

// An id that is not in the history is a success holding nullopt; a failure means that the store
// could not be read.
THistoryResult<std::optional<TChangeEntry>> TChangeHistory::Find(std::int64_t id)
{
    return Guarded<std::optional<TChangeEntry>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql = SelectEntries(version_, "WHERE id = ?1");
        TSqliteStatement query(db, sql.c_str());
        query.Bind(1, id);
        std::optional<TChangeEntry> found;
        if (query.Step())
            found = EntryOfRow(query);
        return found;
    });
}

// To be called before the files are touched, so that an interrupted write leaves a row to recover
// from. The returned id goes to Record when the write is done, or to EndStep when nothing was
// changed.
THistoryResult<std::int64_t> TChangeHistory::BeginStep(const TPendingStep& step)
{
    if (!readOnlyReason_.empty())
        return THistoryResult<std::int64_t>::Failed("the change history can only be read: " +
                                                    readOnlyReason_);
    return Guarded<std::int64_t>(db_, unavailableReason_, [&](TSqliteDb& db) {
        const std::string sql =
            InsertSql("pending_steps", "copy_path, backup_path, backup_device, backup_inode");
        TSqliteStatement insert(db, sql.c_str());
        BindRecordWrite(insert, step, step.file, step.when);
        insert.Bind(14, step.copyPath);
        insert.Bind(15, step.backupPath);
        BindBackupFile(insert, 16, step.backupFile);
        insert.Step();  // one statement: it commits itself, synced to the disk
        return db.LastInsertId();
    });
}

// Drops a step without recording an entry, as RestoreFromBackup does when both files are as they
// were. The result is true even if no such step exists.
THistoryResult<bool> TChangeHistory::EndStep(std::int64_t stepId)
{
    return Guarded<bool>(db_, unavailableReason_, [&](TSqliteDb& db) {
        TSqliteStatement end(db, "DELETE FROM pending_steps WHERE id = ?1");
        end.Bind(1, stepId);
        end.Step();
        return true;
    });
}

THistoryResult<std::vector<TPendingStep>> TChangeHistory::PendingSteps()
{
    return Guarded<std::vector<TPendingStep>>(db_, unavailableReason_, [&](TSqliteDb& db) {
        std::vector<TPendingStep> steps;
        if (version_ < 3)
            return steps;  // a file of an earlier version, read as it is, has no such table
        // Oldest first, unlike the lists of entries, so the steps come in the order they were
        // begun.
        const std::string sql =
            std::string("SELECT ") + PendingStepColumns() + " FROM pending_steps ORDER BY id";
        TSqliteStatement query(db, sql.c_str());
        while (query.Step()) steps.push_back(PendingStepOfRow(query));
        return steps;
    });
}

// Completes an entry recorded with madeBackup false, once its backup is in place; from then on
// EntryOfBackup can match it by device and inode. An unknown entry id changes no row and still
// gives true.
THistoryResult<bool> TChangeHistory::NoteBackupMade(std::int64_t entryId, const TFileIdentity& backup)
{
    if (!readOnlyReason_.empty())
        return THistoryResult<bool>::Failed("the change history can only be read: " + readOnlyReason_);
    return Guarded<bool>(db_, unavailableReason_, [&](TSqliteDb& db) {
        TSqliteStatement update(
            db, "UPDATE changes SET made_backup = 1, backup_device = ?2, backup_inode = ?3 WHERE id = ?1");
        update.Bind(1, entryId);
        update.Bind(2, static_cast<std::int64_t>(backup.device));
        update.Bind(3, static_cast<std::int64_t>(backup.inode));
        update.Step();
        return true;
    });
}

}  // namespace arcsaga
