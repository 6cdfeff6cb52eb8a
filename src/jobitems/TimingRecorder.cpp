/*
 * Mirrors the running timer into one timing item at a time, driven by three notifications the
 * constructor subscribes to: a start creates the item, ticks and the stop write its duration. The
 * handlers share m_currentTimingItem and m_lastSavedSeconds, which are reset together at each stop
 * or deletion. Whenever the current item changes, currentTimingItemDidChange has to follow, since
 * it moves the observation, TimerInfo and the announcement over to the new item. If the running
 * item is deleted from elsewhere, control flows the other way and the timer is asked to stop.
 */
#include "jobitems/TimingRecorder.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "platform/db/Database.h"
#include "timer/TimerStart.h"
#include <cmath>
#include <cstdio>

namespace tessary {

namespace {

// Truncates toward zero, so 59.9 gives 59. NaN and infinity are turned away because casting them
// to an integer is undefined.
std::optional<qint64> wholeSeconds(const Notification& notification)
{
    const double* seconds = notification.objectAs<double>();
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return static_cast<qint64>(*seconds);
}

} // namespace

TimingRecorder::TimingRecorder(QObject* parent) : QObject(parent)
{
    auto& center = NotificationCenter::defaultCenter();
    m_observations.push_back(center.observe(QString(AppKeys::timerStartedNotification), nullptr, this,
                                            [this](const Notification& n) { startTimingItemForTimer(n); }));
    m_observations.push_back(center.observe(QString(AppKeys::timerStoppedNotification), nullptr, this,
                                            [this](const Notification& n) { handleTimerStoppedNotification(n); }));
    m_observations.push_back(center.observe(QString(AppKeys::timerSecondTickNotification), nullptr, this,
                                            [this](const Notification& n) { handleTimerSecondTickNotification(n); }));
}

TimingRecorder::~TimingRecorder() = default;

JobItemsViewController* TimingRecorder::outline() const
{
    // m_outline is a QPointer, so an outline that has been destroyed reads as null here and the
    // lookup falls back to the delegate's controller.
    if (m_outline)
        return m_outline;
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? dynamic_cast<JobItemsViewController*>(delegate->jobItemsViewController()) : nullptr;
}

// The outline's own token for this job item's timing items, handed to write() because
// createRunningTimingItem inserts the new row itself. Empty when no outline is shown or it holds
// no token for the job item.
db::TokenList TimingRecorder::tokensToSkip(const QString& jobItemID) const
{
    JobItemsViewController* shown = outline();
    const db::NotificationToken* token = shown ? shown->timingItemsToken(jobItemID) : nullptr;
    return token ? db::TokenList{token} : db::TokenList{};
}

void TimingRecorder::startTimingItemForTimer(const Notification& notification)
{
    const TimerStart* start = notification.objectAs<TimerStart>();
    if (!start)
        return;
    auto jobItem = JobItem::objectWithID(start->second);
    if (!jobItem)
        return;
    m_currentTimingItem = createRunningTimingItem(start->first, *jobItem);
    // Cleared before the change is announced, so that the new stretch's first whole minute counts
    // as unsaved.
    m_lastSavedSeconds = 0;
    currentTimingItemDidChange();
    refreshTimingIndicators();
}

std::shared_ptr<JobTimingItem> TimingRecorder::createRunningTimingItem(Date startDate, JobItem& jobItem)
{
    const QString jobItemID = jobItem.id();
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<JobTimingItem> timing;
    database.write(
        [&] {
            // The count before the item exists is its index at the end of the list: with three
            // items the new one gets 3.
            timing = JobTimingItem::create(jobItem, static_cast<int>(jobItem.timingItems().count()), database);
            timing->setStartDate(startDate);
        },
        tokensToSkip(jobItemID));
    // Only an expanded row of the job item shows the new child; elsewhere it comes with the next
    // expansion.
    if (JobItemsViewController* shown = outline()) {
        JobOutlineModel* model = shown->model();
        for (const QModelIndex& row : model->indexesOf(jobItemID)) {
            // The check on the child IDs keeps the row from appearing twice if the model already
            // lists the item.
            if (model->isLoaded(row) && !model->childIDs(row).contains(timing->id()))
                model->insertIDs(row, model->rowCount(row), {timing->id()});
        }
    }
    return timing;
}

void TimingRecorder::handleTimerSecondTickNotification(const Notification& notification)
{
    const std::optional<qint64> seconds = wholeSeconds(notification);
    if (!seconds)
        return;
    // The seconds past the last whole minute: 125 gives 5.
    m_currentTimeSecondsOffset = static_cast<double>(*seconds % 60);
    // Every whole minute not yet stored is stored now, so a late or skipped tick is caught up by
    // the next one. A write left open by a nested event loop cannot take ours; the next tick can.
    const double minutes = std::floor(static_cast<double>(*seconds) / 60.0) * 60.0;
    // At 125 seconds minutes is 120; if 60 was stored last, 120 is written, and the ticks up to
    // 179 then write nothing. A jump from 119 to 185 stores 180 directly.
    if (minutes > m_lastSavedSeconds && !db::Database::defaultDatabase().isInWriteTransaction()) {
        saveRunningTimingItem(minutes);
        m_lastSavedSeconds = minutes;
    }
    refreshTimingIndicators();
}

void TimingRecorder::handleTimerStoppedNotification(const Notification& notification)
{
    const std::optional<qint64> seconds = wholeSeconds(notification);
    if (!seconds)
        return;
    m_currentTimeSecondsOffset = 0;
    // Stores the exact seconds, 125 rather than 120. This must come before the reset below,
    // because the save goes through m_currentTimingItem.
    saveRunningTimingItem(static_cast<double>(*seconds));
    refreshTimingIndicators();
    m_currentTimingItem.reset();
    m_lastSavedSeconds = 0;
    currentTimingItemDidChange();
    refreshTimingIndicators();
}

void TimingRecorder::saveRunningTimingItem(double duration)
{
    // A tick or stop can arrive when there is no item or it has been deleted; then nothing is
    // written.
    if (!BaseObject::isAlive(m_currentTimingItem))
        return;
    // The job item serves only to find the token to skip; without one the duration is still
    // stored.
    auto jobItem = aliveOrNone(m_currentTimingItem->jobItem());
    db::Database::defaultDatabase().write([&] { m_currentTimingItem->setDuration(duration); },
                                          jobItem ? tokensToSkip(jobItem->id()) : db::TokenList{});
}

void TimingRecorder::currentTimingItemDidChange()
{
    // The former item's observation ends first, also when no item follows it.
    m_timingItemToken.invalidate();
    TimerInfo& info = TimerInfo::shared();
    info.setCurrentTimeSecondsOffset(0);
    if (BaseObject::isAlive(m_currentTimingItem)) {
        m_timingItemToken =
            m_currentTimingItem->observe([this](const db::ObjectChange& change) { runningTimingItemChanged(change); });
        const QString id = m_currentTimingItem->id();
        // TimerInfo is updated before the post, so receivers that read it see the new state.
        info.setCurrentTimingItemID(id);
        NotificationCenter::defaultCenter().post(QString(AppKeys::activeTimingItemChangedNotification), id);
        return;
    }
    info.setCurrentTimingItemID(std::nullopt);
    NotificationCenter::defaultCenter().post(QString(AppKeys::activeTimingItemChangedNotification));
}

void TimingRecorder::runningTimingItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Change: return;
    case db::ObjectChange::Kind::Error:
        std::fprintf(stderr, "%s%s\n", JobItemsKeys::timingItemObservationErrorPrefix.data(), qPrintable(change.error));
        return;
    case db::ObjectChange::Kind::Deleted:
        // The handle is dropped before currentTimingItemDidChange, which then announces that no
        // item is active. The request to stop goes out last, so a timer stop that follows finds no
        // item and saves nothing to the deleted one.
        m_timingItemToken.invalidate();
        m_currentTimingItem.reset();
        m_lastSavedSeconds = 0;
        currentTimingItemDidChange();
        m_currentTimeSecondsOffset = 0;
        NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
        return;
    }
}

void TimingRecorder::refreshTimingIndicators()
{
    if (JobItemsViewController* shown = outline())
        shown->outlineView()->outlineDelegate()->cells().updateTimingIndicators();
}

} // namespace tessary
