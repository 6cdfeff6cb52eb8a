#pragma once
#include <QString>
#include <memory>

namespace tessary {
class Job;
}

namespace tessary::bench {

// The default database's job with this title, or none.
std::shared_ptr<Job> jobTitled(const QString& title);
// Remembers every section and job item of the job open, so that showing it expands them all.
void rememberEverythingOpen(const Job& job);

} // namespace tessary::bench
