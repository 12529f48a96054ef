// A thin RAII layer over SQLite's C API: connection, prepared statement, transaction, errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace arcsaga {

// A failure reported by SQLite; the text carries SQLite's own message, code() its result code.
class ESqliteError : public std::runtime_error {
public:
    ESqliteError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }                // the extended result code
    int primaryCode() const { return code_ & 0xFF; }  // SQLITE_CORRUPT, SQLITE_NOTADB, ...

private:
    int code_;
};

// One open connection, closed by the destructor.
class TSqliteDb {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens the file for reading and writing, creating it if missing, or for reading only (it
    // must exist then); throws ESqliteError.
    explicit TSqliteDb(const std::string& path, Access access = Access::ReadWrite);
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    sqlite3* handle() const { return db_; }
    std::int64_t LastInsertId() const;  // the rowid of the last row this connection inserted
    // Runs SQL that takes no values (schema, pragmas, transaction control).
    void Exec(const char* sql);
    // Throws ESqliteError for the result code, with the connection's message and what was done.
    [[noreturn]] void Fail(int code, const std::string& doing) const;

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement; values go in through Bind, parameters numbered from 1.
class TSqliteStatement {
public:
    TSqliteStatement(TSqliteDb& db, const char* sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    void Bind(int index, std::int64_t value);
    void Bind(int index, const std::string& text);
    void Bind(int index, const std::vector<std::uint8_t>& blob);  // an empty one stays a blob
    void BindNull(int index);

    bool Step();  // true while a row is ready, false when done; throws on failure

    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;

private:
    void Check(int code, const char* doing) const;

    TSqliteDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

// BEGIN IMMEDIATE at construction; rolled back by the destructor unless committed.
class TSqliteTransaction {
public:
    explicit TSqliteTransaction(TSqliteDb& db);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    void Commit();

private:
    TSqliteDb& db_;
    bool open_ = true;
};

}  // namespace arcsaga
