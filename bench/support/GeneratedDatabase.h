#pragma once
#include "platform/db/Database.h"
#include <QString>
#include <memory>

namespace tessary::bench {

// The shape of a generated account. The default gives about 100,000 timing items.
struct Shape {
    int clients = 20;
    int jobsPerClient = 30;
    int itemsPerJob = 10;
    int timingItemsPerItem = 17;

    int timingItems() const { return clients * jobsPerClient * itemsPerJob * timingItemsPerItem; }

    // The default shape, with the number of clients taken from TESSARY_BENCH_CLIENTS when set,
    // for quick runs under a profiler.
    static Shape fromEnvironment();
};

// A folder of its own for one benchmark run, removed at exit.
QString scratchFolder();

// Writes an account of the given shape into a new database file at path, made through the
// model's own creation operations, and closes it. The file records the given schema version.
void generateDatabase(const QString& path, const Shape& shape, uint64_t schemaVersion = 1);

// Generates the account of the environment's shape as "generated.sqlite" in the scratch folder,
// saying what it makes, and returns the file's path.
QString generateScratchDatabase();

// Opens a database of the model at path.
std::unique_ptr<db::Database> openModelDatabase(const QString& path, uint64_t schemaVersion = 1);

// One large invoice job: sections of included timed items with a note on every other item, for
// a client that charges two taxes, the second on top of the first.
struct InvoiceJobShape {
    int sections = 10;
    int itemsPerSection = 250;
};

// Adds such a client with its job to the first profile of the default database's first account
// (made when missing), in one write, and returns the job's id.
QString generateInvoiceJob(const InvoiceJobShape& shape);

// Resident memory of this process in megabytes.
double residentMegabytes();

} // namespace tessary::bench
