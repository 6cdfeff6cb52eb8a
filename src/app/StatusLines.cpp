#include "app/StatusLines.h"
#include "app/AppKeys.h"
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

std::optional<StatusLines> StatusLines::forJob(const std::shared_ptr<Job>& job)
{
    if (!BaseObject::isAlive(job))
        return std::nullopt;
    const auto client = job->client();
    if (!BaseObject::isAlive(client))
        return std::nullopt;
    const double extra = TimerInfo::shared().runningSeconds(job);
    const QString line2 = QString(AppKeys::totalTimePrefix) + durationString(job->roundedDuration() + extra, true, false)
        + AppKeys::costPrefix + client->currencyString(job->subtotal(extra)) + AppKeys::forItems
        + QString::number(job->includedJobItems().size()) + AppKeys::itemsSuffix;
    return StatusLines{client->name() + AppKeys::jobTitleSeparator + job->title(), line2};
}

} // namespace tessary
