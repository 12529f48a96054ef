// Schema version 1 of the history: one table of entries and an index by path.
#include "history/history_schema.h"

#include <string>

namespace arcsaga {

namespace {

constexpr const char* kCreateSchema = R"sql(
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

// PRAGMA takes no bound values; the literal must follow kHistorySchemaVersion.
static_assert(kHistorySchemaVersion == 1);
constexpr const char* kSetVersion = "PRAGMA user_version = 1";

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

void CheckTables(TSqliteDb& db)
{
    const std::string sql = std::string("SELECT ") + kEntryColumns + " FROM changes LIMIT 0";
    try {
        TSqliteStatement probe(db, sql.c_str());
    } catch (const ESqliteError& error) {
        throw EForeignHistoryError(std::string("the file's tables do not fit: ") + error.what());
    }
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
        db.Exec(kCreateSchema);
    } else if (version == kHistorySchemaVersion) {
        CheckTables(db);
    } else {
        throw EForeignHistoryError("the file's schema version " + std::to_string(version) + " is not known");
    }
    // Written even when unchanged: it proves now, not at the first change, that the file is writable.
    db.Exec(kSetVersion);
    transaction.Commit();
}

}  // namespace arcsaga
