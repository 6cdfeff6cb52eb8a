#pragma once
#include <QString>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tessary::bench {

// A plain SQLite connection, the floor that the object database is measured against.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path);
    ~RawSqlite();
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Reads every column of every row of every table; returns the number of rows.
    long long scanEverything();
    // Runs statements that return no rows.
    void exec(const char* sql);
    // The first column of the first row of a query as a double.
    double scalar(const char* sql);
    sqlite3* handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Inserts rows as wide as a table's own: every column bound, text columns with the given id,
// numbers with plain values, data with a few bytes, as a stored object's row would be.
class FullRowInsert {
public:
    FullRowInsert(RawSqlite& raw, const char* table);
    ~FullRowInsert();
    FullRowInsert(const FullRowInsert&) = delete;
    FullRowInsert& operator=(const FullRowInsert&) = delete;

    // False, with the reason in error, when SQLite refuses the row.
    bool insert(const std::string& id, std::string* error);

private:
    RawSqlite& m_raw;
    sqlite3_stmt* m_statement = nullptr;
    std::vector<std::string> m_types;
};

// Wall seconds since start.
double secondsSince(std::chrono::steady_clock::time_point start);

// Fills the folder's comparison table: each measured time beside its floor, printed at exit.
void recordSeconds(const std::string& name, double seconds);
// A target of 0 prints the ratio alone.
void printComparison(const std::string& measured, const std::string& floor, double target, bool microseconds = false);

} // namespace tessary::bench
