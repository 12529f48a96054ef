// The history's tables: made in a new file, checked in an existing one.
#pragma once

#include <stdexcept>

#include "history/sqlite_db.h"

namespace arcsaga {

// The file is a database, but not a history this program can use (damaged, or other tables).
class EForeignHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The schema's version, kept in the file's user_version for later migrations.
inline constexpr int kHistorySchemaVersion = 1;

// Sets the connection's pragmas, checks the file's integrity, and creates the tables in an empty
// file or checks that an existing file holds them. It writes to the file (in a transaction), so a
// file that cannot be written fails here, not at the first record. Throws EForeignHistoryError for
// a file that is not ours, ESqliteError for everything else (SQLITE_NOTADB, SQLITE_CORRUPT, ...).
void PrepareHistorySchema(TSqliteDb& db);

// The column list every query of entries selects, in the order TChangeHistory reads them.
inline constexpr const char* kEntryColumns =
    "id, at_ns, path, device, inode, size, kind, record_offset, bytes_before, bytes_after, "
    "action_key, undone_id";

}  // namespace arcsaga
