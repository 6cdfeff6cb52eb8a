#include "app/IdleTimeCheck.h"
#include "app/AppKeys.h"
#include "app/IdleTimeAlert.h"
#include "app/SceneRegistry.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"
#include "platform/MainQueue.h"
#include <QWidget>
#include <limits>

namespace tessary {

IdleTimeCheck::IdleTimeCheck(IdleTimeSource& source, RunningTimingItem runningTimingItem, QObject* parent)
    : QObject(parent), m_source(source), m_runningTimingItem(std::move(runningTimingItem)), m_idleStartDate(Clock::now())
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { MainQueue::async([this] { checkIdleTime(); }, this); });
}

IdleTimeCheck::~IdleTimeCheck() { delete m_alertWindow.data(); }

void IdleTimeCheck::restartIdleTimer()
{
    m_timer.stop();
    if (!Preferences::warnAboutIdleTime())
        return;
    m_idleStartDate = Clock::now();
    m_timer.start();
}

int64_t IdleTimeCheck::limitSeconds(int64_t minutes)
{
    int64_t seconds = 0;
    if (__builtin_mul_overflow(minutes, int64_t(60), &seconds))
        return minutes < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return seconds;
}

std::shared_ptr<JobItem> IdleTimeCheck::runningJobItem() const
{
    std::shared_ptr<JobTimingItem> timingItem = m_runningTimingItem ? m_runningTimingItem() : nullptr;
    if (!timingItem || timingItem->isInvalidated())
        return nullptr;
    std::shared_ptr<JobItem> jobItem = timingItem->jobItem();
    return jobItem && !jobItem->isInvalidated() ? jobItem : nullptr;
}

void IdleTimeCheck::checkIdleTime()
{
    // A check queued before the alert opened would otherwise show a second one inside it.
    if (m_alertOpen)
        return;
    const std::optional<double> seconds = m_source.secondsSinceLastInput();
    if (!seconds)
        return;
    if (*seconds > m_idleTime) {
        if (m_idleTime < 0.1)
            m_idleStartDate = Clock::now();
        m_idleTime = *seconds;
        return;
    }
    const double elapsed = Clock::now().secondsSince(m_idleStartDate);
    if (elapsed > static_cast<double>(limitSeconds(Preferences::maxIdleTimeMinutes()))) {
        if (std::shared_ptr<JobItem> jobItem = runningJobItem())
            showIdleTime(Clock::now().secondsSince(m_idleStartDate), jobItem);
    }
    m_idleTime = 0;
}

void IdleTimeCheck::openIdleTimeWindow()
{
    if (std::shared_ptr<JobItem> jobItem = runningJobItem())
        showIdleTime(Clock::now().secondsSince(m_idleStartDate), jobItem);
}

void IdleTimeCheck::showIdleTime(double seconds, const std::shared_ptr<JobItem>& jobItem)
{
    if (!m_alertWindow) {
        m_alertWindow = SceneRegistry::shared().create(QString(AppKeys::idleTimeStoryboard),
                                                       QString(AppKeys::idleTimeWindowIdentifier));
        if (m_alertWindow && !dynamic_cast<IdleTimeAlert*>(m_alertWindow.data()))
            delete m_alertWindow.data();
    }
    auto* alert = dynamic_cast<IdleTimeAlert*>(m_alertWindow.data());
    if (!alert || m_alertOpen)
        return;
    // Qt's timers fire inside the alert's modal loop: the check pauses until it is closed.
    m_timer.stop();
    m_alertOpen = true;
    alert->showIdleTimeAlert(seconds, jobItem);
    m_alertOpen = false;
    if (Preferences::warnAboutIdleTime())
        m_timer.start();
}

} // namespace tessary
