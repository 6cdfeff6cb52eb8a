#include "app/StatusLines.h"
#include "app/AppKeys.h"
#include "app/JobStripSums.h"
#include "model/Client.h"
#include "model/DurationText.h"
#include "model/Job.h"
#include "model/TimerInfo.h"

namespace tessary {

std::optional<StatusLines> StatusLines::forClient(const std::shared_ptr<Client>& client)
{
    if (!BaseObject::isAlive(client))
        return std::nullopt;
    return StatusLines{client->name(), QString::number(client->jobs().count()) + AppKeys::jobsSuffix};
}

namespace {

std::shared_ptr<Client> liveClient(const std::shared_ptr<Job>& job)
{
    if (!BaseObject::isAlive(job))
        return nullptr;
    auto client = job->client();
    return BaseObject::isAlive(client) ? client : nullptr;
}

StatusLines jobLines(const Client& client, const Job& job, double seconds, const Decimal& subtotal, size_t items)
{
    const QString line2 = QString(AppKeys::totalTimePrefix) + durationString(seconds, true, false)
        + AppKeys::costPrefix + client.currencyString(subtotal) + AppKeys::forItems + QString::number(items)
        + AppKeys::itemsSuffix;
    return StatusLines{client.name() + AppKeys::jobTitleSeparator + job.title(), line2};
}

} // namespace

std::optional<StatusLines> StatusLines::forJob(const std::shared_ptr<Job>& job)
{
    const auto client = liveClient(job);
    if (!client)
        return std::nullopt;
    const double extra = TimerInfo::shared().runningSeconds(job);
    return jobLines(*client, *job, job->roundedDuration() + extra, job->subtotal(extra), job->includedJobItems().size());
}

std::optional<StatusLines> StatusLines::forJob(const std::shared_ptr<Job>& job, const JobStripSums& sums)
{
    const auto client = liveClient(job);
    if (!client)
        return std::nullopt;
    const double extra = TimerInfo::shared().runningSeconds(job);
    return jobLines(*client, *job, sums.roundedDuration() + extra, sums.subtotal(extra),
                    static_cast<size_t>(sums.itemCount()));
}

} // namespace tessary
