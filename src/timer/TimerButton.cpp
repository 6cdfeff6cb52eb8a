/*
 * Runs the one-second clock behind the main window's start/stop button and decides when it may
 * start. Notifications about the outline's selection set m_selectedJobItemID and the enabled
 * state; clicks and toggle requests go through setTimerRunning, which checks that item again
 * before startTimer. Start requests from elsewhere name their own item and bypass the selection.
 * Whether m_secondTimer exists is the running state, so startTimer and stopTimer change it before
 * they post their notifications and bring the checked state and the face into line afterwards.
 */
#include "timer/TimerButton.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/TimerInfo.h"
#include "platform/Clock.h"
#include "timer/TimerButtonFace.h"
#include "timer/TimerKeys.h"
#include "timer/TimerStart.h"
#include <QTimer>
#include <cmath>

namespace tessary {

namespace {

// Whether the job, when it has a live client, is outside that client's archive.
bool isOutsideArchive(const Job& job)
{
    auto client = aliveOrNone(job.client());
    return !client || !client->containsJob(job, true);
}

// A job item that a click or the Space key may time: found, not locked, in a live job that is
// not archived.
std::shared_ptr<JobItem> timeableJobItem(const QString& id)
{
    auto item = JobItem::objectWithID(id);
    if (!item || item->locked())
        return nullptr;
    auto job = aliveOrNone(item->job());
    if (!job || !isOutsideArchive(*job))
        return nullptr;
    return item;
}

} // namespace

TimerButton::TimerButton(QWidget* parent) : FaceButton(parent), m_startDate(std::round(Clock::now().secondsSince1970()))
{
    setCheckable(true);
    setEnabled(false);
    // clicked is not emitted by setChecked, so the setChecked calls in startTimer and stopTimer do
    // not lead back into clickedAction.
    connect(this, &QAbstractButton::clicked, this, &TimerButton::clickedAction);
    updateAppearance();
    observe(TimerKeys::toggleTimerNotification, &TimerButton::handleToggleTimerNotification);
    observe(TimerKeys::stopTimerNotification, &TimerButton::handleStopTimerNotification);
    observe(TimerKeys::startTimerNotification, &TimerButton::handleStartTimerNotification);
    observe(TimerKeys::accountChangedNotification, &TimerButton::handleStopTimerNotification);
    observe(TimerKeys::profileChangedNotification, &TimerButton::handleStopTimerNotification);
    observe(TimerKeys::selectedDetailObjectChangedNotification,
            &TimerButton::handleSelectedDetailObjectChangedNotification);
    observe(TimerKeys::selectedTimingItemChangedNotification,
            &TimerButton::handleSelectedTimingItemChangedNotification);
}

TimerButton::~TimerButton() = default;

void TimerButton::observe(QLatin1StringView name, void (TimerButton::*handler)(const Notification&))
{
    m_observations.push_back(NotificationCenter::defaultCenter().observe(
        QString(name), nullptr, this, [this, handler](const Notification& n) { (this->*handler)(n); }));
}

// The click has flipped the state; the state then follows what really runs, so that a refused
// start leaves the button off and the next click tries again.
void TimerButton::clickedAction()
{
    setTimerRunning(isChecked());
    setChecked(isTimerRunning());
    updateAppearance();
}

double TimerButton::elapsedSeconds() const { return std::round(Clock::now().secondsSince(m_startDate)); }

void TimerButton::setTimerRunning(bool run)
{
    if (!run) {
        if (isTimerRunning())
            stopTimer();
        return;
    }
    if (isTimerRunning() || !m_selectedJobItemID)
        return;
    // The selected item can have been locked, deleted or archived since the outline announced it,
    // so the conditions are checked again at the moment of the start.
    auto item = JobItem::objectWithID(*m_selectedJobItemID);
    if (!item || item->locked())
        return;
    auto section = aliveOrNone(item->section());
    auto job = section ? aliveOrNone(section->job()) : nullptr;
    if (!job || !isOutsideArchive(*job))
        return;
    startTimer(*m_selectedJobItemID);
}

void TimerButton::startTimer(const QString& jobItemID)
{
    // Set before the post, because the announcement carries this date and later elapsed times are
    // measured from it.
    m_startDate = Clock::now();
    m_secondTimer = std::make_unique<QTimer>();
    m_secondTimer->setTimerType(Qt::PreciseTimer);
    m_secondTimer->setInterval(kTickMilliseconds);
    connect(m_secondTimer.get(), &QTimer::timeout, this, &TimerButton::secondTimerFired);
    m_secondTimer->start();
    NotificationCenter::defaultCenter().post(QString(TimerKeys::timerStartedNotification),
                                             TimerStart(m_startDate, jobItemID), this);
    // A start from the popover may come while nothing here is selected; a running timer must
    // always be stoppable from the button.
    setEnabled(true);
    setChecked(true);
    updateAppearance();
}

void TimerButton::secondTimerFired()
{
    const double elapsed = elapsedSeconds();
    // TimerInfo gets just the seconds within the current minute: an elapsed time of 125 gives 5.
    // The notification carries the full 125.
    TimerInfo::shared().setCurrentTimeSecondsOffset(static_cast<double>(static_cast<qint64>(elapsed) % 60));
    NotificationCenter::defaultCenter().post(QString(TimerKeys::timerSecondTickNotification), elapsed, this);
}

void TimerButton::stopTimer()
{
    const double elapsed = elapsedSeconds();
    // The timer is dropped before the post, so a handler that asks isTimerRunning() while the stop
    // is announced gets false.
    m_secondTimer.reset();
    NotificationCenter::defaultCenter().post(QString(TimerKeys::timerStoppedNotification), elapsed, this);
    // While the timer ran, a lost selection left the button enabled so that it could be stopped.
    // That is made up for here: the button stays enabled only for a selected item that still
    // exists.
    setEnabled(m_selectedJobItemID && JobItem::objectWithID(*m_selectedJobItemID));
    setChecked(false);
    updateAppearance();
}

void TimerButton::updateAppearance()
{
    face()->setDimmed(!isEnabled());
    face()->setRunning(isChecked());
}

// Unlike a click, a toggle request has not flipped the checked state, so the wanted state is its
// opposite.
void TimerButton::handleToggleTimerNotification(const Notification&) { setTimerRunning(!isChecked()); }

void TimerButton::handleStopTimerNotification(const Notification&)
{
    setChecked(false);
    stopTimer();
}

void TimerButton::handleStartTimerNotification(const Notification& notification)
{
    if (isTimerRunning())
        return;
    const QString* id = notification.objectAs<QString>();
    if (!id)
        return;
    // The item need not be the selected one, and m_selectedJobItemID is left as it is.
    auto item = JobItem::objectWithID(*id);
    if (item && item->isEditable())
        startTimer(*id);
}

void TimerButton::handleSelectedDetailObjectChangedNotification(const Notification& notification)
{
    // The job already shown, handed over again (its row moved in the sidebar), keeps its outline
    // and the selection there, which is not announced again.
    if (m_selectedJobItemID) {
        const auto* shown = notification.objectAs<std::shared_ptr<BaseObject>>();
        auto item = shown && *shown ? JobItem::objectWithID(*m_selectedJobItemID) : nullptr;
        auto job = item ? aliveOrNone(item->job()) : nullptr;
        if (job && job->id() == (*shown)->id())
            return;
    }
    if (!isTimerRunning())
        setEnabled(false);
    m_selectedJobItemID.reset();
    // Without this, a later change to the old item would call followSelection and could select it
    // again.
    m_selectedItemToken.invalidate();
    updateAppearance();
}

void TimerButton::handleSelectedTimingItemChangedNotification(const Notification& notification)
{
    const QString* id = notification.objectAs<QString>();
    observeSelectedItem(id);
    followSelection(id);
}

void TimerButton::observeSelectedItem(const QString* jobItemID)
{
    m_selectedItemToken.invalidate();
    auto item = jobItemID ? JobItem::objectWithID(*jobItemID) : nullptr;
    if (!item)
        return;
    // The id is copied because the pointer belongs to the notification, which the observation
    // outlives. Locking the item makes followSelection clear m_selectedJobItemID but keeps this
    // observation, so the change reported on unlocking can select the item again.
    m_selectedItemToken = item->observe([this, id = *jobItemID](const db::ObjectChange& change) {
        if (change.kind == db::ObjectChange::Kind::Change)
            followSelection(&id);
    });
}

void TimerButton::followSelection(const QString* id)
{
    if (id && timeableJobItem(*id)) {
        setEnabled(true);
        m_selectedJobItemID = *id;
    } else {
        if (!isTimerRunning())
            setEnabled(false);
        // The stored id goes even while the timer runs: the running stretch does not depend on it,
        // and stopTimer then sees that there is nothing to start next.
        m_selectedJobItemID.reset();
    }
    updateAppearance();
}

} // namespace tessary
