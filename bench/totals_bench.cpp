// Job and client totals over the generated account, and a deep copy of a large job, each beside
// plain SQLite doing the same work on the same file.
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/Uuid.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

using namespace tessary;
using namespace tessary::bench;

namespace {

QString g_path;
constexpr int kCopiedItems = 1000;
constexpr int kTimingItemsPerCopiedItem = 3;

void jobAndClientTotals(benchmark::State& state)
{
    auto& database = db::Database::defaultDatabase();
    const auto clients = database.allObjects(Client::schema());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Decimal all;
        for (const auto& object : clients) {
            auto client = std::static_pointer_cast<Client>(object);
            Decimal clientTotal;
            for (int j = 0; j < client->jobs().count(); ++j)
                clientTotal += client->jobs().at(j)->total();
            all += clientTotal;
        }
        benchmark::DoNotOptimize(all);
        recordSeconds("job and client totals", secondsSince(start));
    }
}

void sqlAggregate(benchmark::State& state)
{
    RawSqlite raw(g_path);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Per job item the summed time of its timing items, grouped up to the job's total.
        benchmark::DoNotOptimize(raw.scalar(
            "SELECT sum(amount) FROM (SELECT s.owner AS job, sum(t.duration) / 3600.0 * 85.5 AS amount "
            "FROM \"Job.sections\" s JOIN \"JobItemSection.jobItems\" i ON i.owner = s.target "
            "JOIN \"JobItem.timingItems\" l ON l.owner = i.target JOIN JobTimingItem t ON t.id = l.target "
            "GROUP BY s.owner)"));
        recordSeconds("SQL aggregate", secondsSince(start));
    }
}

std::shared_ptr<Job> makeLargeJob(db::Database& database)
{
    auto client = std::static_pointer_cast<Client>(database.allObjects(Client::schema()).front());
    std::shared_ptr<Job> job;
    database.write([&] {
        job = Job::create(*client, false, database, 0);
        auto section = JobItemSection::create(*job, database, 0);
        for (int i = 0; i < kCopiedItems; ++i) {
            auto item = JobItem::create(*section, database, i);
            for (int t = 0; t < kTimingItemsPerCopiedItem; ++t) {
                auto timing = JobTimingItem::create(*item, t, database);
                timing->setStartDate(Date(1'700'000'000 + 3600.0 * (i * kTimingItemsPerCopiedItem + t)));
                timing->setDuration(1800);
            }
        }
    });
    return job;
}

bool isListTable(const std::string& table) { return table.find('.') != std::string::npos; }

// The tables of the classes, then those of their lists.
std::vector<std::string> storedTables(RawSqlite& raw)
{
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(raw.handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                       "'tessary_metadata' ORDER BY name LIKE '%.%'", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    return tables;
}

// The largest rowid of the class tables: objects are numbered in one sequence across classes,
// so the rows a write adds are those numbered past the figure taken before it.
long long lastRowid(RawSqlite& raw)
{
    long long last = 0;
    for (const std::string& table : storedTables(raw))
        if (!isListTable(table))
            last = std::max(last, static_cast<long long>(raw.scalar(("SELECT max(rowid) FROM \"" + table + "\"").c_str())));
    return last;
}

long long g_rowidBeforeLastCopy = 0;

void deepCopy(benchmark::State& state)
{
    auto& database = db::Database::defaultDatabase();
    auto job = makeLargeJob(database);
    auto client = job->client();
    RawSqlite file(g_path);
    for (auto _ : state) {
        g_rowidBeforeLastCopy = lastRowid(file);
        const auto start = std::chrono::steady_clock::now();
        database.write([&] { benchmark::DoNotOptimize(job->copy(*client, false, database)); });
        recordSeconds("deep copy of a 1,000-item job", secondsSince(start));
    }
}

// The rows the last deep copy added, read back from the file: every class row numbered past the
// figure taken before it, and every list row that names one of those objects. Each is inserted
// again with statements prepared on the target and the places of the copy's ids noted, so the
// timed part is the inserts alone.
class CopiedRows {
public:
    CopiedRows(RawSqlite& source, RawSqlite& target, long long after)
    {
        // Class tables come first, so every id of the copy is known when the list tables are read.
        for (const std::string& table : storedTables(source))
            read(source, target, table, after);
    }
    ~CopiedRows()
    {
        for (Row& row : m_rows)
            for (sqlite3_value* value : row.values)
                sqlite3_value_free(value);
        for (sqlite3_stmt* insert : m_statements)
            sqlite3_finalize(insert);
    }
    CopiedRows(const CopiedRows&) = delete;
    CopiedRows& operator=(const CopiedRows&) = delete;

    size_t count() const { return m_rows.size(); }

    // Inserts the rows again, each of the copy's ids replaced by a new random UUID as another
    // copy makes them; list rows of an existing owner take positions past the earlier rounds'.
    // The keys are random because the copy's are: where they land in the id indexes is most of
    // the cost of these rows (sequential keys would take about a third of the time).
    bool insertInto(RawSqlite& target, int round, std::string* error)
    {
        std::vector<std::string> newIds;
        newIds.reserve(m_ids.size());
        for (size_t i = 0; i < m_ids.size(); ++i)
            newIds.push_back(newUuidString().toStdString());
        for (const Row& row : m_rows) {
            for (size_t c = 0; c < row.values.size(); ++c)
                sqlite3_bind_value(row.insert, int(c) + 1, row.values[c]);
            for (const auto& [column, id] : row.renamed)
                sqlite3_bind_text(row.insert, column + 1, newIds[size_t(id)].c_str(), -1, SQLITE_STATIC);
            if (row.positionColumn >= 0)
                sqlite3_bind_int64(row.insert, row.positionColumn + 1,
                                   sqlite3_value_int64(row.values[size_t(row.positionColumn)]) + 1'000'000LL * round);
            const bool ok = sqlite3_step(row.insert) == SQLITE_DONE;
            sqlite3_reset(row.insert);
            if (!ok) {
                *error = sqlite3_errmsg(target.handle());
                return false;
            }
        }
        return true;
    }

private:
    struct Row {
        sqlite3_stmt* insert = nullptr;
        std::vector<sqlite3_value*> values;
        std::vector<std::pair<int, int>> renamed; // column, index of the copy's id it holds
        int positionColumn = -1;                  // a list row of an existing owner: its position
    };

    void read(RawSqlite& source, RawSqlite& target, const std::string& table, long long after)
    {
        const bool isList = isListTable(table);
        const std::string sql = "SELECT * FROM \"" + table + "\"" + (isList ? "" : " WHERE rowid > ?");
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(source.handle(), sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
            return;
        if (!isList)
            sqlite3_bind_int64(select, 1, after);
        sqlite3_stmt* insert = nullptr;
        const int columns = sqlite3_column_count(select);
        std::string names, marks;
        for (int c = 0; c < columns; ++c) {
            names += std::string(c ? ",\"" : "\"") + sqlite3_column_name(select, c) + "\"";
            marks += c ? ",?" : "?";
        }
        const std::string insertSql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(target.handle(), insertSql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
            sqlite3_finalize(select);
            return;
        }
        m_statements.push_back(insert);
        while (sqlite3_step(select) == SQLITE_ROW) {
            Row row{insert, {}, {}, -1};
            bool ownerIsNew = false, namesTheCopy = !isList;
            for (int c = 0; c < columns; ++c) {
                const std::string name = sqlite3_column_name(select, c);
                row.values.push_back(sqlite3_value_dup(sqlite3_column_value(select, c)));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                if (!isList && name == "id" && text)
                    m_ids.emplace(text, int(m_ids.size()));
                if (name == "position")
                    row.positionColumn = c;
                const auto id = text ? m_ids.find(text) : m_ids.end();
                if (id != m_ids.end()) {
                    row.renamed.emplace_back(c, id->second);
                    namesTheCopy = true;
                    ownerIsNew = ownerIsNew || name == "owner";
                }
            }
            if (!isList || ownerIsNew)
                row.positionColumn = -1;
            if (namesTheCopy) {
                m_rows.push_back(std::move(row));
            } else {
                for (sqlite3_value* value : row.values)
                    sqlite3_value_free(value);
            }
        }
        sqlite3_finalize(select);
    }

    std::vector<Row> m_rows;
    std::map<std::string, int> m_ids;
    std::vector<sqlite3_stmt*> m_statements;
};

void rawInserts(benchmark::State& state)
{
    // Read while the model's database is open: the copies are in the file or its log.
    RawSqlite source(g_path);
    const QString copy = g_path + QStringLiteral("-raw");
    QFile::remove(copy);
    sqlite3_stmt* vacuum = nullptr;
    sqlite3_prepare_v2(source.handle(), "VACUUM INTO ?", -1, &vacuum, nullptr);
    const QByteArray copyPath = copy.toUtf8();
    sqlite3_bind_text(vacuum, 1, copyPath.constData(), -1, SQLITE_TRANSIENT);
    const bool copied = sqlite3_step(vacuum) == SQLITE_DONE;
    sqlite3_finalize(vacuum);
    if (!copied) {
        state.SkipWithError(sqlite3_errmsg(source.handle()));
        return;
    }
    RawSqlite raw(copy);
    CopiedRows rows(source, raw, g_rowidBeforeLastCopy); // after raw, so its statements go first
    std::printf("the deep copy added %zu rows\n", rows.count());
    int round = 0;
    std::string error;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN");
        if (!rows.insertInto(raw, ++round, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        raw.exec("COMMIT");
        recordSeconds("raw inserts of the same rows", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    g_path = generateScratchDatabase();
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_path, 1));

    benchmark::RegisterBenchmark("job and client totals", jobAndClientTotals)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQL aggregate", sqlAggregate)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("deep copy", deepCopy)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw inserts", rawInserts)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("job and client totals", "SQL aggregate", 1);
    printComparison("deep copy of a 1,000-item job", "raw inserts of the same rows", 3);
    db::Database::closeDefaultDatabase();
    return 0;
}
