/*
 * Tells which objects the running timer counts for. The current timing item's ID is the lasting
 * state, while the item is looked up from it and cached by a weak pointer. runningSeconds gives
 * the shared offset for that item and the job item, section, job and client above it, and 0 for
 * other objects.
 */
#include "model/TimerInfo.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"

namespace tessary {

TimerInfo& TimerInfo::shared()
{
    static TimerInfo info;
    return info;
}

void TimerInfo::setCurrentTimingItemID(std::optional<QString> id)
{
    // Without this reset, runningTimingItem would go on returning the previous item for as long as
    // it stayed alive.
    if (id != m_currentTimingItemID)
        m_timingItem.reset();
    m_currentTimingItemID = std::move(id);
}

std::shared_ptr<JobTimingItem> TimerInfo::runningTimingItem() const
{
    if (!m_currentTimingItemID)
        return nullptr;
    auto item = m_timingItem.lock();
    if (!BaseObject::isAlive(item)) {
        item = BaseObject::lookup<JobTimingItem>(*m_currentTimingItemID);
        m_timingItem = item;
    }
    // Tested at each call and not cached, so moving the item to the trash takes effect at once.
    return unlessTrashed(item);
}

bool TimerInfo::holdsRunningTimingItem(const BaseObject* object) const
{
    if (!object || !m_currentTimingItemID)
        return false;
    if (object->id() == *m_currentTimingItemID)
        return true;
    // The owners are walked afresh at every call, so a job item moved to another job while its
    // timer runs takes the running seconds with it.
    const auto item = runningTimingItem();
    const auto jobItem = item ? item->jobItem() : nullptr;
    if (!jobItem)
        return false;
    if (object == jobItem.get())
        return true;
    const auto section = jobItem->section();
    if (section && object == section.get())
        return true;
    const auto job = section ? section->job() : nullptr;
    if (!job)
        return false;
    if (object == job.get())
        return true;
    const auto client = job->client();
    return client && object == client.get();
}

double TimerInfo::runningSeconds(const BaseObject* object) const
{
    return holdsRunningTimingItem(object) ? m_currentTimeSecondsOffset : 0;
}

} // namespace tessary
