#pragma once
#include "import/PreviousPreferences.h"
#include <QString>

namespace tessary {
namespace db {
class Database;
}
}

namespace tessary::import {

class PreviousStore;

// What an import run has converted, for its summary.
struct ConversionCounts {
    int profiles = 0;
    int clients = 0;
    int jobs = 0;
    int invoices = 0;
};

// What every step of one conversion shares: the store read, the database written (inside the
// run's write), the chosen folder and the counts so far.
struct ConversionContext {
    const PreviousStore& store;
    db::Database& database;
    QString folder;
    TimePreferences timePreferences;
    ConversionCounts counts;
};

} // namespace tessary::import
