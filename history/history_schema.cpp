// The history's schema: version 3, made new or migrated step by step from versions 1 and 2.
#include "history/history_schema.h"

#include <string>

namespace arcsaga {

namespace {

constexpr const char* kCreateVersion1 = R"sql(
CREATE TABLE changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at_ns INTEGER NOT NULL,
    path TEXT NOT NULL,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    kind TEXT NOT NULL,
    record_offset INTEGER NOT NULL,
    bytes_before BLOB NOT NULL,
    bytes_after BLOB NOT NULL,
    action_key TEXT NOT NULL CHECK (action_key IN ('change', 'undo', 'restore')),
    undone_id INTEGER REFERENCES changes (id),
    CHECK (length(bytes_before) = length(bytes_after)),
    CHECK (action_key <> 'undo' OR undone_id IS NOT NULL)
);
CREATE INDEX changes_by_path ON changes (path, id);
)sql";

// Version 1 to 2. Every write of the first program replaced the backup, so each of its entries
// made the backup of its time; which file that was it did not keep.
constexpr const char* kVersion1To2 = R"sql(
ALTER TABLE changes ADD COLUMN chosen_path TEXT;
ALTER TABLE changes ADD COLUMN modified_ns INTEGER;
ALTER TABLE changes ADD COLUMN made_backup INTEGER NOT NULL DEFAULT 0;
ALTER TABLE changes ADD COLUMN backup_device INTEGER;
ALTER TABLE changes ADD COLUMN backup_inode INTEGER;
ALTER TABLE changes ADD COLUMN backup_of_id INTEGER REFERENCES changes (id);
UPDATE changes SET made_backup = 1;
CREATE INDEX changes_by_chosen_path ON changes (chosen_path, id);
)sql";

// Version 2 to 3: the steps begun and not yet ended, so that the next start can finish or undo
// what an interrupted change, undo or restore left. One row per step; its entry is written and
// the row removed in one transaction when the step ends.
constexpr const char* kVersion2To3 = R"sql(
CREATE TABLE pending_steps (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at_ns INTEGER NOT NULL,
    action_key TEXT NOT NULL CHECK (action_key IN ('change', 'undo', 'restore')),
    path TEXT NOT NULL,
    chosen_path TEXT,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    kind TEXT NOT NULL,
    record_offset INTEGER NOT NULL,
    bytes_before BLOB NOT NULL,
    bytes_after BLOB NOT NULL,
    undone_id INTEGER,
    copy_path TEXT NOT NULL,
    backup_path TEXT NOT NULL,
    backup_device INTEGER,
    backup_inode INTEGER,
    backup_of_id INTEGER,
    entry_id INTEGER REFERENCES changes (id)
);
)sql";

constexpr const char* kColumnsVersion1 =
    "id, at_ns, path, device, inode, size, kind, record_offset, bytes_before, bytes_after, "
    "action_key, undone_id";
constexpr const char* kColumnsVersion2 =
    "id, at_ns, path, device, inode, size, kind, record_offset, bytes_before, bytes_after, "
    "action_key, undone_id, chosen_path, modified_ns, made_backup, backup_device, backup_inode, backup_of_id";
constexpr const char* kPendingColumns =
    "id, at_ns, action_key, path, chosen_path, device, inode, size, kind, record_offset, bytes_before, "
    "bytes_after, undone_id, copy_path, backup_path, backup_device, backup_inode, backup_of_id, entry_id";
constexpr const char* kColumnsVersion1AsVersion2 =
    "id, at_ns, path, device, inode, size, kind, record_offset, bytes_before, bytes_after, "
    "action_key, undone_id, NULL, NULL, 1, NULL, NULL, NULL";

int UserVersion(TSqliteDb& db)
{
    TSqliteStatement query(db, "PRAGMA user_version");
    query.Step();
    return static_cast<int>(query.Int(0));
}

// Throws unless SQLite's own check of the file finds nothing wrong.
void CheckIntegrity(TSqliteDb& db)
{
    TSqliteStatement check(db, "PRAGMA quick_check");
    if (!check.Step())
        throw EForeignHistoryError("the integrity check gave no answer");
    const std::string first = check.Text(0);
    if (first != "ok")
        throw EForeignHistoryError("the file is damaged: " + first);
}

bool HasTables(TSqliteDb& db)
{
    TSqliteStatement query(db, "SELECT 1 FROM sqlite_schema LIMIT 1");
    return query.Step();
}

void CheckTable(TSqliteDb& db, const char* table, const char* columns)
{
    const std::string sql = std::string("SELECT ") + columns + " FROM " + table + " LIMIT 0";
    try {
        TSqliteStatement probe(db, sql.c_str());
    } catch (const ESqliteError& error) {
        throw EForeignHistoryError(std::string("the file's tables do not fit: ") + error.what());
    }
}

void CheckTables(TSqliteDb& db, int version)
{
    CheckTable(db, "changes", version == 1 ? kColumnsVersion1 : kColumnsVersion2);
    if (version >= 3)
        CheckTable(db, "pending_steps", kPendingColumns);
}

// PRAGMA takes no bound values: the statement is made from the constant.
void SetVersion(TSqliteDb& db)
{
    const std::string sql = "PRAGMA user_version = " + std::to_string(kHistorySchemaVersion);
    db.Exec(sql.c_str());
}

[[noreturn]] void UnknownVersion(int version)
{
    throw EForeignHistoryError("the file's schema version " + std::to_string(version) + " is not known");
}

}  // namespace

void PrepareHistorySchema(TSqliteDb& db)
{
    // A commit returns only once the journal and the file are on the disk.
    db.Exec("PRAGMA synchronous = FULL");
    db.Exec("PRAGMA foreign_keys = ON");
    CheckIntegrity(db);

    TSqliteTransaction transaction(db);
    const int version = UserVersion(db);
    if (version == 0) {
        if (HasTables(db))
            throw EForeignHistoryError("the file holds tables of another program");
        db.Exec(kCreateVersion1);
    } else if (version >= 1 && version <= kHistorySchemaVersion) {
        CheckTables(db, version);
    } else if (version > kHistorySchemaVersion) {
        throw ENewerHistoryError("the file's schema version " + std::to_string(version) +
                                 " is newer than this program's (" + std::to_string(kHistorySchemaVersion) +
                                 ")");
    } else {
        UnknownVersion(version);
    }
    // Each step of the migration from the file's version on, in order.
    if (version <= 1)
        db.Exec(kVersion1To2);
    if (version <= 2)
        db.Exec(kVersion2To3);
    // Written even when unchanged: it proves now, not at the first change, that the file is writable.
    SetVersion(db);
    transaction.Commit();
}

int CheckHistorySchemaReadOnly(TSqliteDb& db)
{
    CheckIntegrity(db);
    const int version = UserVersion(db);
    if (version < 1)
        UnknownVersion(version);
    if (version > kHistorySchemaVersion) {
        // Not ours to judge: a newer program's tables this one cannot read are still that
        // program's history, never a damaged file.
        try {
            CheckTables(db, kHistorySchemaVersion);
        } catch (const EForeignHistoryError& error) {
            throw ENewerHistoryError(
                "the file's schema version " + std::to_string(version) +
                " is newer than this program's, and its entries cannot be read: " + error.what());
        }
        return version;
    }
    CheckTables(db, version);
    return version;
}

const char* EntryColumns(int version)
{
    return version == 1 ? kColumnsVersion1AsVersion2 : kColumnsVersion2;
}

const char* PendingStepColumns()
{
    return kPendingColumns;
}

}  // namespace arcsaga
