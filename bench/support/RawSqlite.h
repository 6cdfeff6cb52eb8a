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
    // SQLite's quick integrity check over the whole file, as a plain connection runs it; true when it reports "ok".
    bool quickCheck();
    // Runs statements that return no rows.
    void exec(const char* sql);
    // The first column of the first row of a query as a double.
    double scalar(const char* sql);
    sqlite3* handle() { return m_db; }
    // A statement compiled once; throws when it does not compile, so a floor never times a no-op.
    sqlite3_stmt* prepare(const char* sql);
    // Copies an open database's file with its write-ahead log, where its latest commits still are.
    static void copyDatabase(const QString& from, const QString& to);

private:
    sqlite3* m_db = nullptr;
};

// Wall seconds since start.
double secondsSince(std::chrono::steady_clock::time_point start);

// Fills the folder's comparison table: each measured time beside its floor, printed at exit.
void recordSeconds(const std::string& name, double seconds);
// A target of 0 prints the ratio alone.
void printComparison(const std::string& measured, const std::string& floor, double target, bool microseconds = false);

} // namespace tessary::bench
