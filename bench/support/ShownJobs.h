#pragma once
#include "support/GeneratedDatabase.h"
#include <QString>
#include <memory>

namespace tessary {
class Job;
}

namespace tessary::bench {

// The default database's job with this title, or none.
std::shared_ptr<Job> jobTitled(const QString& title);
// Generates the shape (with its large job) into the scratch folder, opens it as the default
// database and titles the first generated job with at least the shape's items "Small Job", for
// large-beside-small rows.
void openDatabaseWithLargeAndSmallJob(const QString& fileName, const Shape& shape);
// Remembers every section and job item of the job open, so that showing it expands them all.
void rememberEverythingOpen(const Job& job);

} // namespace tessary::bench
