// Building one client's invoice job over a year against copying the same rows with plain SQL.
#include "model/Account.h"
#include "model/Client.h"
#include "model/InvoiceBuilder.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/db/SqliteStore.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace tessary;
using namespace tessary::bench;

namespace {

constexpr double day = 24 * 3600.0;

// main() sets the two paths and prepare() the ids and the range. Both benchmarks read all of them,
// so prepare() has to finish before the benchmarks run.
QString g_path;
QString g_rawCopy;
QString g_clientID;
QString g_folderID;
Date g_from;
Date g_to;

// Keeps the order of the client's job list, which decides which job becomes the invoice job and
// which ones only add their sections to it. Folders are left out here just as the raw side leaves
// them out with isJobFolder = 0.
std::vector<std::shared_ptr<Job>> sourceJobs(const Client& client)
{
    std::vector<std::shared_ptr<Job>> jobs;
    for (const auto& job : client.jobs())
        if (!job->isJobFolder())
            jobs.push_back(job);
    return jobs;
}

// Picks a client in the middle of the account, gives it an invoice folder and sets a year's
// range that begins inside one of its stretches, a fifth of the way into its recorded time.
// (Each job's first item, made with the job, carries no time and is dated at generation.)
void prepare()
{
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_path, 1));
    db::Database& database = db::Database::defaultDatabase();
    auto account = database.objects<Account>().first();
    auto profile = account->profiles().at(0);
    // The middle one of the generated clients; the account's own first client has no time.
    std::vector<std::shared_ptr<Client>> generated;
    for (const auto& candidate : profile->clients())
        if (candidate->jobs().count() > 1)
            generated.push_back(candidate);
    // With five candidates this takes index 2. If no client has more than one job, at() throws
    // instead of reading past the end.
    auto client = generated.at(generated.size() / 2);
    // Seeded the wrong way round, so that the first timing item replaces both bounds.
    Date earliest = Date::distantFuture();
    Date latest = Date::distantPast();
    for (const auto& job : sourceJobs(*client))
        for (const auto& section : job->sections())
            for (const auto& item : section->jobItems())
                for (const auto& timing : item->timingItems()) {
                    earliest = std::min(earliest, timing->startDate());
                    latest = std::max(latest, timing->endDate());
                }
    // For recorded time spanning 500 days the range begins 100 days and 15 minutes after the
    // earliest start.
    g_from = earliest.addingSeconds(latest.secondsSince(earliest) / 5 + 900);
    // A fixed 365 * 86,400 = 31,536,000 seconds, not a calendar year, so a leap day in the range
    // does not lengthen it.
    g_to = g_from.addingSeconds(365 * day);
    // The folder is committed here, before main() copies the database files, so that both sides
    // file their invoice job under the same folder id.
    database.write([&] {
        auto folder = Job::createFolder(*client, false, database, client->jobs().count());
        folder->setTitle(QStringLiteral("Invoices"));
        client->setDefaultInvoiceFolder(folder);
        g_folderID = folder->id();
    });
    g_clientID = client->id();
    // buildInvoiceJob() opens the database again for itself. Only ids and dates outlive this
    // point, not model objects.
    db::Database::closeDefaultDatabase();
}

// As the create-invoice sheet does for a client: the first job that gives an invoice job, then
// the sections of every further job. Rule 0, the source kept.
void buildInvoiceJob(benchmark::State& state)
{
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_path, 1));
    db::Database& database = db::Database::defaultDatabase();
    auto client = Client::objectWithID(g_clientID);
    auto folder = Job::objectWithID(g_folderID);
    // Listed once, ahead of the loop, so finding the source jobs is not part of the recorded time.
    const auto jobs = sourceJobs(*client);
    long long copied = 0;
    for (auto _ : state) {
        // The recorded span covers the whole transaction, commit included, as it does on the raw
        // side.
        const auto start = std::chrono::steady_clock::now();
        database.beginWrite();
        const InvoiceBuilder builder(g_from, g_to, InvoiceCreationInclusionRule::partialTimingItems,
            InvoicedJobItemsBehavior::keepInvoicedJobItems, database);
        std::shared_ptr<Job> invoiceJob;
        size_t next = 0;
        // A job that gives no invoice job is passed over. Since next moves on within the call, it
        // ends up just past the job that was used: if jobs[0] gives nothing and jobs[1] succeeds,
        // next is 2 and the loop below starts at jobs[2], so no job is copied twice.
        while (!invoiceJob && next < jobs.size())
            invoiceJob = builder.makeInvoiceJob(*jobs[next++], *folder, folder->subJobs().count());
        for (; invoiceJob && next < jobs.size(); ++next)
            for (const auto& section : jobs[next]->sections().toVector())
                builder.makeInvoiceCopy(*section, *invoiceJob, invoiceJob->sections().count());
        database.commitWrite();
        recordSeconds("build one client's invoice job", secondsSince(start));
        if (!invoiceJob) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            // The transaction has already been committed by then.
            state.SkipWithError("no job of the client has time in the range");
            break;
        }

        // Reset on each pass, so the counter shows one pass and not the sum. Each item counts as
        // itself plus its timing items: an item with three of them adds 4. The job and its
        // sections are not counted, and the raw side counts the same two kinds of row.
        copied = 0;
        for (const auto& section : invoiceJob->sections())
            for (const auto& item : section->jobItems())
                copied += 1 + item->timingItems().count();
        // Puts the folder back as it was, so the next pass builds from the same rows. This comes
        // after recordSeconds, so the recorded figure leaves the deletion out, although the
        // library's own time per iteration includes it.
        database.write([&] { invoiceJob->deleteFromDatabase(database); });
    }
    state.counters["copied rows"] = static_cast<double>(copied);
    db::Database::closeDefaultDatabase();
}

// The column list of a class's table and the matching select list, with some columns replaced.
struct ColumnCopy {
    QString columns;
    QString values;
};

// Both lists grow in the same loop, so the nth value belongs to the nth column. List fields are
// skipped because their entries sit in tables of their own, which insertList() fills. A
// replacement goes in unquoted as an SQL expression: {"id", "id || :suffix"} selects the suffixed
// id into the id column. A key that names no field is ignored without an error.
ColumnCopy columnCopy(const db::ClassSchema& schema, const std::map<QString, QString>& replaced)
{
    QStringList columns, values;
    for (const db::FieldSpec& field : schema.fields()) {
        if (field.type == db::FieldType::List)
            continue;
        const QString name = QString::fromUtf8(field.name);
        columns << db::quotedName(name);
        const auto found = replaced.find(name);
        values << (found != replaced.end() ? found->second : db::quotedName(name));
    }
    return {columns.join(u','), values.join(u',')};
}

// Reads from and inserts into the same table, so the replacements have to give the new rows their
// own id, and the condition has to pick source rows only.
QString insertCopy(const db::ClassSchema& schema, const std::map<QString, QString>& replaced, const QString& where)
{
    const ColumnCopy copy = columnCopy(schema, replaced);
    // The four-argument arg() substitutes in a single pass, so text put in for one marker is not
    // searched for further markers.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
        .arg(db::quotedName(schema.name()), copy.columns, copy.values, where);
}

// The table that holds a list field's entries as owner, position and target. Taking its name from
// the schema keeps the SQL in step with the model.
QString listTable(const db::ClassSchema& schema, const char* field)
{
    return db::quotedName(db::listTableName(schema, schema.fieldIndex(field)));
}

// Rows of a new list, numbered from 0 within each owner in the order of the keys.
QString insertList(
    const QString& table, const QString& owner, const QString& partition, const QString& order, const QString& from)
{
    // ROW_NUMBER counts from 1, hence the - 1. Renumbering closes the gaps left by rows that were
    // not admitted: kept positions 2, 5 and 6 become 0, 1 and 2. An empty partition numbers all
    // rows as one list, which suits the sections of the single invoice job. The targets get the
    // same suffix as the ids written by insertCopy(), so entries and rows meet.
    return QStringLiteral("INSERT INTO %1 (owner, position, target) SELECT %2, "
                          "ROW_NUMBER() OVER (%3 ORDER BY %4) - 1, id || :suffix FROM %5")
        .arg(table, owner, partition, order, from);
}

class RawCopy {
public:
    explicit RawCopy(RawSqlite& raw)
        : m_raw(raw)
    {
    }

    // Takes exactly one statement, since sqlite3_prepare_v2 compiles only the first one in a text.
    // Preparing is repeated on each call and so counts towards the raw side's recorded time.
    void run(const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_raw.handle(), text.constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_raw.handle()));
        // Every known parameter is offered to every statement, and those a statement does not
        // mention are passed over. An unbound parameter would read as NULL and quietly match
        // nothing, so a new name in the SQL needs a binding here.
        bindText(statement, ":client", g_clientID);
        bindText(statement, ":folder", g_folderID);
        bindText(statement, ":invoiceJob", QStringLiteral("invoice-job"));
        // The cleanup and the row counts look for this suffix as the literal '%-copy', so the two
        // have to change together.
        bindText(statement, ":suffix", QStringLiteral("-copy"));
        bindText(statement, ":firstJob", m_firstJob);
        if (const int index = sqlite3_bind_parameter_index(statement, ":from"))
            sqlite3_bind_double(statement, index, g_from.secondsSince1970());
        if (const int index = sqlite3_bind_parameter_index(statement, ":to"))
            sqlite3_bind_double(statement, index, g_to.secondsSince1970());
        // One step is enough, because SQLite runs an insert, a delete or a table definition to its
        // end in a single step. The statement is finalized before the result is checked, so the
        // throw does not leak it.
        const int result = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE && result != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(m_raw.handle()));
    }
    void setFirstJob(const QString& id) { m_firstJob = id; }

private:
    static void bindText(sqlite3_stmt* statement, const char* name, const QString& value)
    {
        // SQLite numbers parameters from 1 and returns 0 for a name the statement lacks.
        if (const int index = sqlite3_bind_parameter_index(statement, name)) {
            const QByteArray bytes = value.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the bytes
            // are gone before the statement is stepped.
            sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    RawSqlite& m_raw;
    QString m_firstJob;
};

// The same rows in plain SQL: the job, the sections with admitted items, the admitted items and
// their timing items cut at the bounds, and the lists that hold them.
void rawCopy(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    RawCopy copy(raw);
    const auto& job = Job::schema();
    const auto& section = JobItemSection::schema();
    const auto& item = JobItem::schema();
    const auto& timing = JobTimingItem::schema();
    const QString jobTable = db::quotedName(job.name());
    {
        // Picks the job whose own fields the invoice job takes over. The sections and items do not
        // depend on this choice: they come from all of the client's jobs that are not folders.
        sqlite3_stmt* first = nullptr;
        const QByteArray sql
            = QStringLiteral("SELECT id FROM %1 WHERE client = ? AND isJobFolder = 0 ORDER BY rowid LIMIT 1")
                  .arg(jobTable)
                  .toUtf8();
        sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &first, nullptr);
        const QByteArray client = g_clientID.toUtf8();
        sqlite3_bind_text(first, 1, client.constData(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and has to be copied into a QString before the
        // finalize below.
        if (sqlite3_step(first) == SQLITE_ROW)
            copy.setFirstJob(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(first, 0))));
        sqlite3_finalize(first);
    }
    // Walks down the lists from the client by their keys, as the model walks its tree.
    const QStringList statements = {
        QStringLiteral("CREATE TEMP TABLE admittedItems AS SELECT cj.position AS jobPosition, js.position AS "
                       "sectionPosition, li.owner AS section, li.position AS position, li.target AS id "
                       "FROM %1 cj JOIN %2 j ON j.id = cj.target JOIN %3 js ON js.owner = j.id "
                       "JOIN %4 li ON li.owner = js.target JOIN %5 i ON i.id = li.target "
                       "WHERE cj.owner = :client AND j.isJobFolder = 0 AND i.endDate >= :from AND i.startDate <= :to")
            .arg(listTable(Client::schema(), "jobs"), jobTable, listTable(job, "sections"),
                listTable(section, "jobItems"), db::quotedName(item.name())),
        QStringLiteral(
            "CREATE TEMP TABLE admittedSections AS SELECT DISTINCT jobPosition, sectionPosition, section AS id "
            "FROM admittedItems"),
        QStringLiteral("CREATE TEMP TABLE admittedTimings AS SELECT lt.owner AS owner, lt.position AS position, "
                       "lt.target AS id FROM %1 lt JOIN %2 t ON t.id = lt.target "
                       "WHERE lt.owner IN (SELECT id FROM admittedItems) AND t.endDate > :from AND t.startDate < :to")
            .arg(listTable(item, "timingItems"), db::quotedName(timing.name())),
        insertCopy(job, {{"id", ":invoiceJob"}, {"parentJobFolder", ":folder"}}, QStringLiteral("id = :firstJob")),
        QStringLiteral("INSERT INTO %1 (owner, position, target) VALUES "
                       "(:folder, (SELECT count(*) FROM %1 WHERE owner = :folder), :invoiceJob)")
            .arg(listTable(job, "subJobs")),
        insertList(listTable(job, "sections"), QStringLiteral(":invoiceJob"), QString(),
            QStringLiteral("jobPosition, sectionPosition"), QStringLiteral("admittedSections")),
        insertCopy(section, {{"id", "id || :suffix"}, {"job", ":invoiceJob"}},
            QStringLiteral("id IN (SELECT id FROM admittedSections)")),
        insertList(listTable(section, "jobItems"), QStringLiteral("section || :suffix"),
            QStringLiteral("PARTITION BY section"), QStringLiteral("position"), QStringLiteral("admittedItems")),
        insertCopy(item, {{"id", "id || :suffix"}, {"section", "section || :suffix"}},
            QStringLiteral("id IN (SELECT id FROM admittedItems)")),
        insertList(listTable(item, "timingItems"), QStringLiteral("owner || :suffix"),
            QStringLiteral("PARTITION BY owner"), QStringLiteral("position"), QStringLiteral("admittedTimings")),
        insertCopy(timing,
            {{"id", "id || :suffix"}, {"jobItem", "jobItem || :suffix"}, {"startDate", "max(startDate, :from)"},
                {"endDate", "min(endDate, :to)"}, {"duration", "min(endDate, :to) - max(startDate, :from)"}},
            QStringLiteral("id IN (SELECT id FROM admittedTimings)")),
        QStringLiteral("DROP TABLE admittedItems"),
        QStringLiteral("DROP TABLE admittedSections"),
        QStringLiteral("DROP TABLE admittedTimings"),
    };
    // Works from the fixed ids and the suffix alone, as the temporary tables are already dropped.
    // The subJobs entry is found by its target, since its owner is the folder, which stays. The
    // '%-copy' patterns pass through arg() unchanged because a marker needs a digit after the
    // percent sign.
    const QStringList cleanup = {
        QStringLiteral("DELETE FROM %1 WHERE target = :invoiceJob").arg(listTable(job, "subJobs")),
        QStringLiteral("DELETE FROM %1 WHERE owner = :invoiceJob").arg(listTable(job, "sections")),
        QStringLiteral("DELETE FROM %1 WHERE id = :invoiceJob").arg(jobTable),
        QStringLiteral("DELETE FROM %1 WHERE owner LIKE '%-copy'").arg(listTable(section, "jobItems")),
        QStringLiteral("DELETE FROM %1 WHERE owner LIKE '%-copy'").arg(listTable(item, "timingItems")),
        QStringLiteral("DELETE FROM %1 WHERE id LIKE '%-copy'").arg(db::quotedName(section.name())),
        QStringLiteral("DELETE FROM %1 WHERE id LIKE '%-copy'").arg(db::quotedName(item.name())),
        QStringLiteral("DELETE FROM %1 WHERE id LIKE '%-copy'").arg(db::quotedName(timing.name())),
    };
    long long copied = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN IMMEDIATE");
        // The order matters: admittedItems is created first because the other two temporary tables
        // are drawn from it, and all three are dropped last so that the next pass can create them
        // again.
        for (const QString& sql : statements)
            copy.run(sql);
        raw.exec("COMMIT");
        recordSeconds("raw SQL copy of the same rows", secondsSince(start));

        // Counted after the time is recorded and before the cleanup removes the rows.
        copied = static_cast<long long>(raw.scalar("SELECT count(*) FROM JobItem WHERE id LIKE '%-copy'")
            + raw.scalar("SELECT count(*) FROM JobTimingItem WHERE id LIKE '%-copy'"));
        // Without this the next pass would insert the same fixed ids again and the counts would
        // add up from pass to pass.
        raw.exec("BEGIN IMMEDIATE");
        for (const QString& sql : cleanup)
            copy.run(sql);
        raw.exec("COMMIT");
    }
    state.counters["copied rows"] = static_cast<double>(copied);
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    g_path = generateScratchDatabase();
    g_rawCopy = scratchFolder() + QStringLiteral("/raw-copy.sqlite");
    // Has to come before the copies below, so that the raw database holds the invoice folder too.
    prepare();
    QFile::copy(g_path, g_rawCopy);
    // In write-ahead mode, committed rows may still be in the log and not in the main file. SQLite
    // looks for the log under the database's name plus -wal, so the copy is named to match. If
    // there is no log, this copy simply returns false.
    QFile::copy(g_path + QStringLiteral("-wal"), g_rawCopy + QStringLiteral("-wal"));

    benchmark::RegisterBenchmark("build one client's invoice job", buildInvoiceJob)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw SQL copy of the same rows", rawCopy)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    // The names have to match the ones passed to recordSeconds letter for letter.
    printComparison("build one client's invoice job", "raw SQL copy of the same rows", 2);
    return 0;
}
