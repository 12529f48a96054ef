// pga.db through SQLite's C API, read-only.
#include "launchers/lutris_database.h"

#include <sqlite3.h>

#include <memory>

#include "launchers/regular_file.h"

namespace arcsaga {

namespace {

struct TDbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct TStatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string Text(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

std::vector<TLutrisGameRow> ReadLutrisGames(const std::filesystem::path& database)
{
    std::vector<TLutrisGameRow> rows;
    // SQLite opens without O_NONBLOCK: only a regular file is handed to it.
    if (!IsRegularFile(database))
        return rows;
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, TDbCloser> db(raw);
    if (opened != SQLITE_OK)
        return rows;
    sqlite3_busy_timeout(db.get(), 500);  // Lutris writing at this moment
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT configpath, slug, directory FROM games", -1, &rawStatement,
                           nullptr) != SQLITE_OK)
        return rows;
    const std::unique_ptr<sqlite3_stmt, TStatementCloser> statement(rawStatement);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        TLutrisGameRow row{Text(statement.get(), 0), Text(statement.get(), 1), Text(statement.get(), 2)};
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace arcsaga
