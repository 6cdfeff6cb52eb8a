/*
 * Drives the tray item and its popover from the timer's notifications. A change of the active
 * timing item sets m_jobItem, and updateStatusItem turns that into a width, an image and a
 * tooltip; a second tick redraws only when the minute changes. updateStatusItem is both the redraw
 * and one animation step, and it schedules itself until the width reaches its limit. Without a
 * tray, a timer keeps asking for one while the rest of the state goes on being tracked. A click
 * takes the other path: the popover's content is made on first use, measured, placed and shown.
 */
#include "timer/StatusItemController.h"
#include "model/DurationText.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "model/TimerInfo.h"
#include "model/UserDefaultsKeys.h"
#include "platform/MainQueue.h"
#include "timer/NextTurnObservation.h"
#include "timer/TimerKeys.h"
#include "timer/TrayIconPainter.h"
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace tessary {

namespace {

bool isLive(const std::shared_ptr<JobItem>& item) { return item && !item->isInvalidated(); }

// Dereferences the item, so callers check isLive first. Both parts are in seconds.
double runningTotal(const std::shared_ptr<JobItem>& item)
{
    return item->duration() + TimerInfo::shared().runningSeconds(item);
}

} // namespace

// The set-up methods are virtual, but called from here they run this class's versions, not a
// subclass's.
StatusItemController::StatusItemController(TrayMaker trayMaker, ContentMaker contentMaker, QObject* parent)
    : QObject(parent), m_trayMaker(std::move(trayMaker)), m_contentMaker(std::move(contentMaker))
{
    setUpStatusItem();
    setUpPopover();
    addObservers();
}

// The popover has no parent widget, so nothing else would delete it; its content goes with it as a
// child. The guarded pointer makes this a harmless delete of null if it is already gone.
StatusItemController::~StatusItemController() { delete m_popover.data(); }

void StatusItemController::setUpStatusItem()
{
    m_statusItem = m_trayMaker ? m_trayMaker() : nullptr;
    m_length = minWidth;
    if (!m_statusItem) {
        watchForTray();
    } else {
        m_statusItem->setClickHandler([this](QPoint at) { showStatusItemPopover(at); });
        updateStatusItem();
    }
    // The observer is registered once. A repeated set-up only applies the preference to the new
    // tray entry.
    if (!m_visibilityObserverToken.isValid())
        m_visibilityObserverToken = UserDefaults::standard().observe(
            QString(UserDefaultsKeys::showMenuIcon), this, true,
            [this](const UserDefaults::Value&, const UserDefaults::Value&) { applyVisibility(); });
    else
        applyVisibility();
}

void StatusItemController::watchForTray()
{
    std::fprintf(stderr, "No system tray: the menu-bar item appears once a tray does\n");
    m_trayWatch.setInterval(2000);
    connect(&m_trayWatch, &QTimer::timeout, this, [this] {
        if (!m_trayMaker)
            return;
        // Each timeout asks again, and a null answer leaves the timer running for the next try.
        std::unique_ptr<StatusItemTray> tray = m_trayMaker();
        if (!tray)
            return;
        m_trayWatch.stop();
        m_statusItem = std::move(tray);
        m_statusItem->setClickHandler([this](QPoint at) { showStatusItemPopover(at); });
        // Until now updateStatusItem returned at once, so the width is still minWidth. If an item
        // is already being timed, the widening starts here.
        updateStatusItem();
        applyVisibility();
    });
    m_trayWatch.start();
}

void StatusItemController::applyVisibility()
{
    if (m_statusItem)
        m_statusItem->setVisible(Preferences::showMenuIcon());
}

void StatusItemController::setUpPopover()
{
    m_popover = new QFrame(nullptr, Qt::Popup);
    m_popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popover);
    layout->setContentsMargins(0, 0, 0, 0);
    m_popover->installEventFilter(this);
}

void StatusItemController::addObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observations.push_back(center.observe(QString(TimerKeys::activeTimingItemChangedNotification), nullptr, this,
                                            [this](const Notification& n) { handleActiveTimingItemChangedNotification(n); }));
    m_observations.push_back(center.observe(QString(TimerKeys::timerSecondTickNotification), nullptr, this,
                                            [this](const Notification& n) { handleSecondTickNotification(n); }));
}

// Whole minutes are cut toward zero, then reduced to the hour: 3725 seconds give 62 minutes and so
// 2. A negative total keeps its sign: -90 seconds give -1.
std::optional<int64_t> StatusItemController::minuteOfHour(double seconds)
{
    const double minutes = std::trunc(seconds / 60);
    // 2^63: beyond it the conversion to a 64-bit integer is undefined.
    constexpr double limit = 9223372036854775808.0;
    // NaN and the infinities go first. The lower bound itself is allowed, since -2^63 fits in 64
    // bits while 2^63 does not.
    if (!std::isfinite(minutes) || minutes >= limit || minutes < -limit)
        return std::nullopt;
    return static_cast<int64_t>(minutes) % 60;
}

void StatusItemController::handleActiveTimingItemChangedNotification(const Notification& notification)
{
    // Stays null when the notification carries no ID or the ID finds no timing item; both are
    // treated as a stopped timer.
    std::shared_ptr<JobItem> item;
    if (const QString* id = notification.objectAs<QString>())
        if (std::shared_ptr<JobTimingItem> timing = JobTimingItem::objectWithID(*id))
            item = timing->jobItem();
    // Dropped before the new observation, so that changes of the previous item no longer redraw.
    m_jobItemNotificationToken.reset();
    if (isLive(item)) {
        m_jobItem = item;
        observeJobItem(item);
        // Taken from the stored duration alone. With 3599 seconds stored this is 59, and the tick
        // that brings the total to 3600 gives 0 and redraws.
        if (std::optional<int64_t> minute = minuteOfHour(item->duration()))
            m_currentMinutes = *minute;
    } else {
        m_jobItem.reset();
        observeJobItem(nullptr);
        m_currentMinutes = 0;
    }
    updateStatusItem();
}

void StatusItemController::handleSecondTickNotification(const Notification&)
{
    if (!isLive(m_jobItem))
        return;
    std::optional<int64_t> minute = minuteOfHour(runningTotal(m_jobItem));
    // Most ticks end here: the picture and the tooltip are made again only when the minute differs
    // from the last one seen.
    if (!minute || *minute == m_currentMinutes)
        return;
    m_currentMinutes = *minute;
    updateStatusItem();
}

void StatusItemController::updateStatusItem()
{
    if (!m_statusItem)
        return;
    double step = 0;
    // From 26 to 62 in steps of 3 is 12 steps, about 204 ms at 17 ms each. At either limit step
    // stays 0 and the chain ends.
    if (m_jobItem) {
        if (m_length < maxWidth)
            step = widthStep;
    } else if (m_length > minWidth) {
        step = -widthStep;
    }
    if (step != 0) {
        m_length += step;
        // Runs from 0 at minWidth to 1 at maxWidth; the first widening step gives 3 / 36.
        m_textAlpha = (m_length - minWidth) / (maxWidth - minWidth);
        // A scheduled step can outlive the controller, above all with a scheduler that holds it,
        // so it checks the guarded pointer before calling back.
        QPointer<StatusItemController> self(this);
        auto next = [self] {
            if (self)
                self->updateStatusItem();
        };
        if (m_stepScheduler)
            m_stepScheduler(next);
        else
            MainQueue::after(stepMilliseconds, next, this);
    }
    // Drawn at the tray's square: a tray shrinks a wider image to fit, so the widening stays
    // state and the time shows in the tooltip.
    const QSize bounds = m_statusItem->buttonSize();
    const qreal scale = qApp->primaryScreen() ? qApp->primaryScreen()->devicePixelRatio() : 1.0;
    // Sized in device pixels but painted in the button's units: a 22-unit square at ratio 2 is a
    // 44-pixel image.
    QImage image(bounds * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The painter ends with this block, before the image is handed to the tray.
        QPainter painter(&image);
        drawStatusItemImage(painter, bounds);
    }
    m_statusItem->setImage(image);
    // Must follow the drawing, which is what refreshes m_time.
    m_statusItem->setToolTip(m_jobItem ? m_time : QString(QApplication::applicationDisplayName()));
}

bool StatusItemController::drawStatusItemImage(QPainter& painter, QSize bounds)
{
    // The tray's panel, not the application's look, decides what reads: the picture brings its
    // own colours, and the running time shows in the tooltip.
    const bool running = isLive(m_jobItem);
    // The tooltip's text is renewed as a side effect of drawing. With no live item the last text
    // is kept.
    if (running)
        m_time = durationString(runningTotal(m_jobItem), false, true);
    TrayIconPainter::paint(painter, bounds, running ? TrayIconPainter::State::running : TrayIconPainter::State::idle);
    return true;
}

void StatusItemController::showStatusItemPopover(QPoint at)
{
    if (!m_popover || !m_statusItem)
        return;
    // Made at the first opening and kept; the guarded pointer makes it again if the content has
    // been destroyed since.
    if (!m_statusItemViewController && m_contentMaker) {
        m_statusItemViewController = m_contentMaker();
        if (m_statusItemViewController)
            m_popover->layout()->addWidget(m_statusItemViewController);
    }
    // A hidden window's layouts ignore the requests of their changed contents: measured from the
    // size of the last opening, the popover would grow off the screen once shown.
    if (m_statusItemViewController && m_statusItemViewController->layout())
        m_statusItemViewController->layout()->activate();
    // Gives the popover the size that placePopover reads, so this order has to stay. The anchor is
    // kept for later placements, when the popover resizes while open.
    m_popover->adjustSize();
    m_popoverAnchor = at;
    placePopover();
    m_popover->show();
    m_popover->raise();
    m_popover->activateWindow();
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: reading the guarded pointer while the popover is being destroyed, as its
    // last events pass through here, would treat what is left of it as a frame.
    if (event->type() == QEvent::Resize && watched == m_popover && m_popover->isVisible())
        placePopover();
    // The event is passed on, so the popover still handles its own resize. Placing only moves the
    // popover, so it causes no further resize.
    return QObject::eventFilter(watched, event);
}

void StatusItemController::placePopover()
{
    const QPoint at = m_popoverAnchor;
    QRect geometry(at, m_popover->size());
    if (QScreen* screen = QApplication::screenAt(at)) {
        const QRect available = screen->availableGeometry();
        // Too low for the screen, the popover opens upward from the click. With the available
        // bottom at 1079, a click at y 1000 and a height of 200, the bottom would be 1199; it
        // moves to 1000 and the top to 801.
        if (geometry.bottom() > available.bottom())
            geometry.moveBottom(at.y());
        if (geometry.right() > available.right())
            geometry.moveRight(available.right());
        // Left and top are corrected last, so a popover larger than the screen keeps its top left
        // corner visible.
        geometry.moveLeft(std::max(geometry.left(), available.left()));
        geometry.moveTop(std::max(geometry.top(), available.top()));
    }
    m_popover->move(geometry.topLeft());
}

void StatusItemController::observeJobItem(std::shared_ptr<JobItem> jobItem)
{
    observeOnNextTurn(this, &StatusItemController::m_jobItemNotificationToken, std::move(jobItem), &StatusItemController::jobItemChanged);
}

void StatusItemController::jobItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error:
        std::fprintf(stderr, "%s%s\n", TimerKeys::observationErrorPrefix.data(), qPrintable(change.error));
        break;
    // An edit to the item shows at once, without waiting for the minute to change.
    case db::ObjectChange::Kind::Change: updateStatusItem(); break;
    // With m_jobItem cleared, later ticks return before any redraw.
    case db::ObjectChange::Kind::Deleted:
        // The width and the last text stay until the next change of the timed item.
        m_jobItem.reset();
        m_jobItemNotificationToken.reset();
        observeJobItem(nullptr);
        break;
    }
}

} // namespace tessary
