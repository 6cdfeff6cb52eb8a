/*
 * Provides the plain SQLite side of the benchmarks and the table in which their times meet. A
 * floor opens a connection on a database file, steps its own statements or scans the tables, and
 * hands the elapsed time to recordSeconds under a name. Measured runs record into the same
 * process-wide table, and printComparison later looks up both names, so it must run after the
 * benchmarks. SQLite failures that are checked surface as std::runtime_error carrying SQLite's
 * message.
 */
#include "support/RawSqlite.h"
#include <QFile>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary::bench {

RawSqlite::RawSqlite(const QString& path)
{
    // Without the connection's mutex, as the object database opens its own: every call would
    // otherwise lock it, which the measured path never pays.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    // In WAL mode the FULL setting syncs the log at each commit, so a raw commit's time includes
    // making it durable.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
}

RawSqlite::~RawSqlite()
{
    // sqlite3_close refuses to close while statements are unfinalized, so whoever called prepare
    // must finalize the result before this object goes.
    sqlite3_close(m_db);
}

void RawSqlite::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        // SQLite allocated the message, so it is copied into a string before being freed here;
        // freeing null does nothing.
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

sqlite3_stmt* RawSqlite::prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    // The caller owns the statement and ends it with sqlite3_finalize.
    return statement;
}

void RawSqlite::copyDatabase(const QString& from, const QString& to)
{
    // The old target goes first because QFile::copy does not overwrite, and a stale log must not
    // end up beside a new main file. The log may be absent after a checkpoint, so a missing source
    // is passed over. The -shm file is not needed: SQLite rebuilds that index from the log.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(to + suffix);
        if (QFile::exists(from + suffix) && !QFile::copy(from + suffix, to + suffix))
            throw std::runtime_error("cannot copy " + (from + suffix).toStdString());
    }
}

double RawSqlite::scalar(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    double value = 0;
    // A query without rows leaves 0, and SQL NULL also reads as 0.
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

bool RawSqlite::quickCheck()
{
    sqlite3_stmt* statement = prepare("PRAGMA quick_check");
    bool ok = true;
    // A sound file gives the single row "ok", a damaged one gives rows describing problems, so one
    // row with other text turns the result false for good.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        ok = ok && text && std::string(text) == "ok";
    }
    sqlite3_finalize(statement);
    return ok;
}

long long RawSqlite::scanEverything()
{
    // The names are collected first, so the listing statement is finalized before any table is
    // scanned.
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);

    long long rows = 0;
    long long checksum = 0;
    for (const std::string& table : tables) {
        // A table without rowid (the lists' tables) is read in its key's order.
        const std::string select = "SELECT * FROM \"" + table + "\"";
        sqlite3_stmt* statement = nullptr;
        // On a WITHOUT ROWID table the name rowid does not resolve, so the first prepare fails and
        // the plain select is compiled instead.
        if (sqlite3_prepare_v2(m_db, (select + " ORDER BY rowid").c_str(), -1, &statement, nullptr) != SQLITE_OK
            && sqlite3_prepare_v2(m_db, select.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            continue;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            // Each column taken once as a value and read through it, as the object database reads them.
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* value = sqlite3_column_value(statement, c);
                switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER:
                    checksum += sqlite3_value_int64(value);
                    break;
                case SQLITE_FLOAT:
                    checksum += static_cast<long long>(sqlite3_value_double(value));
                    break;
                case SQLITE_TEXT:
                    // The text is fetched before its length, so the byte count belongs to the
                    // UTF-8 form: "Ada" adds 65 + 3 = 68. Empty text adds 0, since text[0] is then
                    // the terminator.
                    if (const unsigned char* text = sqlite3_value_text(value))
                        checksum += text[0] + sqlite3_value_bytes(value);
                    break;
                case SQLITE_BLOB:
                    if (sqlite3_value_blob(value))
                        checksum += sqlite3_value_bytes(value);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
    }
    return rows + (checksum & 0); // the checksum only keeps the reads from being optimised away
}

namespace {
// Built on first use and shared by recordSeconds and printComparison; it has no lock, so both
// belong on one thread.
std::map<std::string, double>& measurements()
{
    static std::map<std::string, double> table;
    return table;
}
} // namespace

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void recordSeconds(const std::string& name, double seconds)
{
    auto& table = measurements();
    // Times of 0.012, 0.010 and 0.011 for one name leave 0.010.
    auto found = table.find(name);
    // Keep the best run: the floor and the measurement are both taken at their fastest.
    if (found == table.end() || seconds < found->second)
        table[name] = seconds;
}

void printComparison(const std::string& measured, const std::string& floor, double target, bool microseconds)
{
    auto& table = measurements();
    // A benchmark left out by a filter has no entry; returning here keeps operator[] from
    // inserting a zero and dividing by it.
    if (!table.count(measured) || !table.count(floor))
        return;
    // With 0.030 s measured over a floor of 0.020 s this prints 30.000 ms, 20.000 ms and ratio
    // 1.50; a ratio equal to the target still counts as ok.
    const double ratio = table[measured] / table[floor];
    const double scale = microseconds ? 1e6 : 1e3;
    const char* unit = microseconds ? "us" : "ms";
    std::printf("%-34s %10.3f %s   %-30s %10.3f %s   ratio %5.2f", measured.c_str(), table[measured] * scale, unit,
                floor.c_str(), table[floor] * scale, unit, ratio);
    if (target > 0)
        std::printf(" (target at most %.1f) %s", target, ratio <= target ? "ok" : "OVER");
    std::printf("\n");
}

} // namespace tessary::bench
