// pga.db through SQLite's C API, read-only.
#include "launchers/lutris_database.h"

#include <sqlite3.h>

#include <cerrno>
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

// Why SQLite's failure leaves the library unused: busy past the wait (Lutris holds it) or a failed
// read is the disk's; anything else is no database of Lutris's (cut off, another kind of file).
TUnusedFile::TWhy WhyOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return TUnusedFile::TWhy::Unreadable;
    default: return TUnusedFile::TWhy::Broken;
    }
}

int ErrorOf(int code, int systemError)
{
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return EBUSY;
    return WhyOf(code) == TUnusedFile::TWhy::Unreadable ? systemError : 0;
}

}  // namespace

std::vector<TLutrisGameRow> ReadLutrisGames(const std::filesystem::path& database,
                                            std::optional<TUnusedFile>* unused)
{
    std::vector<TLutrisGameRow> rows;
    const auto passOver = [&](TUnusedFile::TWhy why, int error) {
        if (unused != nullptr)
            *unused = TUnusedFile{"Lutris", database, why, error};
        return rows;
    };
    // SQLite opens without O_NONBLOCK: only a regular file is handed to it.
    TFileRead check;
    check.problem = RegularFileProblem(database, check.error);
    if (check.problem != TFileRead::TProblem::None) {
        if (unused != nullptr)
            *unused = UnusedFileOf(check, "Lutris", database);
        return rows;
    }
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, TDbCloser> db(raw);
    if (opened != SQLITE_OK)
        return passOver(TUnusedFile::TWhy::Unreadable, raw != nullptr ? sqlite3_system_errno(raw) : 0);
    sqlite3_busy_timeout(db.get(), 500);  // Lutris writing at this moment
    sqlite3_stmt* rawStatement = nullptr;
    if (const int prepared = sqlite3_prepare_v2(db.get(), "SELECT configpath, slug, directory FROM games", -1,
                                                &rawStatement, nullptr);
        prepared != SQLITE_OK)
        return passOver(WhyOf(prepared), ErrorOf(prepared, sqlite3_system_errno(db.get())));
    const std::unique_ptr<sqlite3_stmt, TStatementCloser> statement(rawStatement);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        TLutrisGameRow row{Text(statement.get(), 0), Text(statement.get(), 1), Text(statement.get(), 2)};
        rows.push_back(std::move(row));
    }
    // A library cut short: the rows read before the damage are kept, and the file is told of.
    if (stepped != SQLITE_DONE) {
        const int error = sqlite3_system_errno(db.get());
        if (unused != nullptr)
            *unused = TUnusedFile{"Lutris", database, WhyOf(stepped), ErrorOf(stepped, error)};
    }
    return rows;
}

}  // namespace arcsaga
