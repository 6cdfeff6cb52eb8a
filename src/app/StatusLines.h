#pragma once
#include <QString>
#include <memory>
#include <optional>

namespace tessary {

class Client;
class Job;
class JobStripSums;

// The two lines of the main window's strip that describe the selected client or job.
struct StatusLines {
    QString line1;
    QString line2;

    // The client's name and number of jobs; none for a missing or deleted client.
    static std::optional<StatusLines> forClient(const std::shared_ptr<Client>& client);
    // Client and job names, total time with the running stretch, cost and item count; none for a
    // missing or deleted job, or one without a live client.
    static std::optional<StatusLines> forJob(const std::shared_ptr<Job>& job);
    // The same lines from sums taken of that job since its items last changed.
    static std::optional<StatusLines> forJob(const std::shared_ptr<Job>& job, const JobStripSums& sums);

    bool operator==(const StatusLines&) const = default;
};

} // namespace tessary
