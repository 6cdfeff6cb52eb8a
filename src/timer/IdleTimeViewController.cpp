/*
 * Asks in a modal dialog what to do with an idle stretch and books the answer as a negative timing
 * adjustment. showIdleTimeAlert stores the time and the item, fills the text and the picker,
 * requests the observation and blocks until a button ends the run. Meanwhile the picker writes
 * corrections into m_idleTime, which subtractIdleTime reads afterwards. The answer code decides
 * whether time is subtracted and whether the timer is told to stop first; deletion of the observed
 * item ends the run as a cancel.
 */
#include "timer/IdleTimeViewController.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "pickers/DurationPickerPopupView.h"
#include "pickers/DurationPickerViewController.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Database.h"
#include "timer/NextTurnObservation.h"
#include "timer/TimerKeys.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

namespace tessary {

namespace {

// Holding the pointer does not keep the database object valid, so both conditions are checked
// before an item is used.
bool isLive(const std::shared_ptr<JobItem>& item) { return item && !item->isInvalidated(); }

void writeConsoleLine(const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }

// Seconds as the shortest text that reads back to the same double, whatever the user's locale.
QString secondsText(double seconds) { return QString::number(seconds, 'g', QLocale::FloatingPointShortest); }

} // namespace

IdleTimeViewController::IdleTimeViewController(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Idle Time"));

    m_imageView = new QLabel(this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    m_imageView->setPixmap(icon.pixmap(64, 64));
    m_imageView->setAlignment(Qt::AlignTop);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setWordWrap(true);
    // Titles of jobs and items go into this label; as plain text, a title containing markup is
    // shown literally.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setMinimumWidth(320);

    m_durationPickerViewController = new DurationPickerViewController(this);
    m_durationPickerViewController->setDelegate(this);

    auto* cancel = new QPushButton(tr("Don't Subtract"), this);
    auto* subtract = new QPushButton(tr("Subtract"), this);
    auto* subtractAndStop = new QPushButton(tr("Subtract and Stop Timer"), this);
    subtract->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &IdleTimeViewController::cancelAction);
    connect(subtract, &QPushButton::clicked, this, &IdleTimeViewController::subtractTimeAction);
    connect(subtractAndStop, &QPushButton::clicked, this, &IdleTimeViewController::subtractAndStopTimerAction);

    auto* text = new QVBoxLayout;
    text->addWidget(m_messageLabel);
    text->addWidget(m_durationPickerViewController->view(), 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout;
    top->addWidget(m_imageView);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(subtractAndStop);
    buttons->addWidget(subtract);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

IdleTimeViewController::~IdleTimeViewController()
{
    // The picker is our child; it must not report into a half-destroyed delegate.
    m_durationPickerViewController->setDelegate(nullptr);
}

// Takes the time from m_idleTime: 300 seconds there become an adjustment with a duration of -300.
// The adjustment and the recomputed item are committed in one write.
void IdleTimeViewController::subtractIdleTime()
{
    // The item may have been deleted while the alert was open; then nothing is written.
    if (!isLive(m_jobItem))
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    std::shared_ptr<JobTimingItem> adjustment =
        JobTimingItem::createAdjustment(*m_jobItem, m_jobItem->timingItems().count(), database);
    // An adjustment's duration setter also recomputes its job item.
    adjustment->setDuration(-m_idleTime);
    if (std::shared_ptr<JobItem> owner = adjustment->jobItem())
        owner->updateFromTimingItems();
    database.commitWrite();
}

void IdleTimeViewController::showIdleTimeAlert(double idleTime, std::shared_ptr<JobItem> jobItem)
{
    m_idleTime = idleTime;
    m_jobItem = std::move(jobItem);
    // observeJobItem replaces the token only on a later turn of the main queue. Dropping it here
    // keeps a change to the previous alert's item from refreshing or closing this one.
    m_jobItemNotificationToken.reset();
    updateMessage();
    observeJobItem(m_jobItem);

    // Escape or closing the window ends a QDialog with Rejected, which is 0 like cancelAnswer, so
    // both land in the last branch.
    const int answer = runModal();
    if (answer == subtractAnswer) {
        // Reports the idle time as it was passed in; the amount subtracted is m_idleTime, which
        // the picker may have changed since.
        writeConsoleLine(QString(TimerKeys::justSubtractLine) + u' ' + secondsText(idleTime));
        subtractIdleTime();
    } else if (answer == subtractAndStopAnswer) {
        writeConsoleLine(QString(TimerKeys::subtractAndStopLine) + u' ' + secondsText(idleTime));
        // The outline stores the running stretch in a write of its own before ours opens.
        NotificationCenter::defaultCenter().post(QString(TimerKeys::stopTimerNotification));
        subtractIdleTime();
    } else {
        writeConsoleLine(QString(TimerKeys::cancelLine));
    }
}

int IdleTimeViewController::runModal()
{
    // A modal loop inside a write would block every other write until it ends.
    Q_ASSERT(!db::Database::defaultDatabase().isInWriteTransaction());
    return exec();
}

void IdleTimeViewController::observeJobItem(std::shared_ptr<JobItem> jobItem)
{
    // A null or invalidated item only clears the token when the queued call runs.
    observeOnNextTurn(this, &IdleTimeViewController::m_jobItemNotificationToken, std::move(jobItem), &IdleTimeViewController::jobItemChanged);
}

void IdleTimeViewController::jobItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Change: updateMessage(); break;
    case db::ObjectChange::Kind::Deleted:
        // Released before updateMessage, so the text falls back to the short form and a later
        // subtractIdleTime finds no live item.
        m_jobItem.reset();
        m_jobItemNotificationToken.reset();
        updateMessage();
        // Queued behind any observation still waiting to start, so the last one to run leaves no
        // token.
        observeJobItem(nullptr);
        if (isVisible())
            done(cancelAnswer);
        break;
    case db::ObjectChange::Kind::Error: break;
    }
}

void IdleTimeViewController::updateMessage()
{
    // The long message needs the titles of both the item and its job; if either object is gone,
    // the short one is used.
    std::shared_ptr<Job> job = isLive(m_jobItem) ? m_jobItem->job() : nullptr;
    if (job && !job->isInvalidated())
        m_messageLabel->setText(QString(TimerKeys::idleTimeMessageStart) + m_jobItem->title() +
                                QString(TimerKeys::idleTimeMessageMiddle) + job->title() +
                                QString(TimerKeys::idleTimeMessageEnd));
    else
        m_messageLabel->setText(QString(TimerKeys::idleTimeShortMessage));
    // m_idleTime already holds any correction made in the picker, so a refresh caused by a change
    // to the item does not undo it.
    m_durationPickerViewController->setDuration(m_idleTime);
}

void IdleTimeViewController::durationPickerDurationChanged(double seconds) { m_idleTime = seconds; }

} // namespace tessary
