// The history's tables: made in a new file, checked in an existing one, migrated from older
// versions.
#pragma once

#include <stdexcept>

#include "history/sqlite_db.h"

namespace arcsaga {

// The file is a database, but not a history this program can use (damaged, or other tables).
class EForeignHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file was written by a newer version of the program (its schema version is later than
// kHistorySchemaVersion): it is not changed, only read where its tables allow.
class ENewerHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The schema's version, kept in the file's user_version: the one constant every check of the
// version uses. 1: the entries as the first program wrote them; 2: with the path as chosen, the
// save's time after the write, and which backup an entry made or went back to; 3: with the
// steps begun and not yet ended (pending_steps).
inline constexpr int kHistorySchemaVersion = 3;

// Sets the connection's pragmas, checks the file's integrity, and creates the tables in an empty
// file, migrates an older version's (in one transaction), or checks that they fit. It writes to
// the file, so a file that cannot be written fails here, not at the first record. Throws
// ENewerHistoryError for a newer version's file (before writing anything to it),
// EForeignHistoryError for a file that is not ours, ESqliteError for everything else
// (SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_READONLY, ...).
void PrepareHistorySchema(TSqliteDb& db);

// The same for a file opened read only, which is neither created nor migrated: returns the
// version it holds (1 to kHistorySchemaVersion, or a newer one whose tables this version can read).
int CheckHistorySchemaReadOnly(TSqliteDb& db);

// The column list every query of entries selects, in the order TChangeHistory reads them, for
// the version the file holds (a version 1 file opened read only gives the later columns as a
// migration would; a newer file is read by this version's columns).
const char* EntryColumns(int version);

// The column list of a pending step (version 3 on), in the order TChangeHistory reads them.
const char* PendingStepColumns();

}  // namespace arcsaga
