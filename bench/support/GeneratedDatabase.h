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
    // Each job's items are dealt round the job's sections in turn.
    int sectionsPerJob = 1;
    // One more job for the first client, "Large Job": 10 sections of 100 items with 5 timing
    // items each, every fifth of them an adjustment.
    bool largeJob = false;
    // The sidebar's further rows: per client this many folders, each holding a folder that holds
    // a job, and this many archived jobs; then this many archived clients with their jobs.
    int foldersPerClient = 0;
    int archivedJobsPerClient = 0;
    int archivedClients = 0;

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

// A job of included items, one timed stretch each, for a client that writes US dollars, added like
// the invoice job; returns the job's id.
QString generateStripJob(int items = 1000);
// Gives the default database's first account (made when missing) that many profiles in all, named
// out of order, in one write; returns the account's id.
QString generateProfiles(int count = 200);

// Gives the default database's first account (made when missing) that many user templates made
// from its first built-in one, each with a stored preview picture, in one write; the account's id.
QString generateTemplates(int count = 200);

// Gives the default database's first account (made when missing) a user template named "Canvas" of
// that many layout items beside its line-items item, in one write: texts with tokens, shapes of
// the three outlines and pictures of their own, spread over the page in a grid; the template's id.
QString generateCanvasTemplate(int elements = 200);

// A new database file of that name in the scratch folder (an old one removed), opened as the
// default database; its path.
QString openFreshDefaultDatabase(const QString& fileName);

// Resident memory of this process in megabytes.
double residentMegabytes();

} // namespace tessary::bench
