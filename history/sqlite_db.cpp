// SQLite connection, statement and transaction: every failure becomes an ESqliteError.
#include "history/sqlite_db.h"

#include <sqlite3.h>

namespace arcsaga {

namespace {

// How long a write waits for another connection's lock before it reports SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// A pointer for an empty blob: sqlite3_bind_blob would store NULL for a null pointer.
const std::uint8_t kNoBytes = 0;

}  // namespace

TSqliteDb::TSqliteDb(const std::string& path, Access access)
{
    const int flags =
        access == Access::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open may still hand out a connection, which holds the message.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw ESqliteError("cannot open \"" + path + "\": " + message, code);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

TSqliteDb::~TSqliteDb()
{
    sqlite3_close_v2(db_);
}

std::int64_t TSqliteDb::LastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

void TSqliteDb::Exec(const char* sql)
{
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        Fail(code, sql);
}

void TSqliteDb::Fail(int code, const std::string& doing) const
{
    // The connection's message belongs to its last call; the result code's text is the fallback.
    const char* message = sqlite3_extended_errcode(db_) == code ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw ESqliteError(doing + ": " + message, code);
}

TSqliteStatement::TSqliteStatement(TSqliteDb& db, const char* sql) : db_(db), sql_(sql)
{
    Check(sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr), "prepare");
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(stmt_);
}

void TSqliteStatement::Check(int code, const char* doing) const
{
    if (code != SQLITE_OK)
        db_.Fail(code, std::string(doing) + " \"" + sql_ + "\"");
}

void TSqliteStatement::Bind(int index, std::int64_t value)
{
    Check(sqlite3_bind_int64(stmt_, index, value), "bind");
}

void TSqliteStatement::Bind(int index, const std::string& text)
{
    Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
}

void TSqliteStatement::Bind(int index, const std::vector<std::uint8_t>& blob)
{
    const void* data = blob.empty() ? &kNoBytes : blob.data();
    Check(sqlite3_bind_blob64(stmt_, index, data, blob.size(), SQLITE_TRANSIENT), "bind");
}

void TSqliteStatement::BindNull(int index)
{
    Check(sqlite3_bind_null(stmt_, index), "bind");
}

bool TSqliteStatement::Step()
{
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    db_.Fail(code, "run \"" + sql_ + "\"");
}

bool TSqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t TSqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string TSqliteStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int length = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::vector<std::uint8_t> TSqliteStatement::Blob(int column) const
{
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int length = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<std::uint8_t>(data, data + length) : std::vector<std::uint8_t>();
}

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : db_(db)
{
    db_.Exec("BEGIN IMMEDIATE");
}

TSqliteTransaction::~TSqliteTransaction()
{
    // Nothing to report here: the failure that left the transaction open is already on its way.
    if (open_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::Commit()
{
    db_.Exec("COMMIT");
    open_ = false;
}

}  // namespace arcsaga
