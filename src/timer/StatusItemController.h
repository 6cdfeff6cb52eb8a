#pragma once
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/db/Notifications.h"
#include "timer/StatusItemTray.h"
#include <QColor>
#include <QImage>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace tessary {

class JobItem;

// The application's item in the desktop's tray: a box with a play glyph that widens to show the
// timed job item's hours and minutes while a timer runs, and opens the popover when clicked. It
// follows the timer only through notifications and never writes.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    static constexpr double maxWidth = 62;
    static constexpr double minWidth = 26;
    static constexpr double widthStep = 3;
    // One animation step a frame.
    static constexpr int stepMilliseconds = 17;

    // Makes the tray entry; null while the desktop has none.
    using TrayMaker = std::function<std::unique_ptr<StatusItemTray>()>;
    // Makes the popover's content from its scene; null when the scene is missing.
    using ContentMaker = std::function<QWidget*()>;

    explicit StatusItemController(TrayMaker trayMaker = &StatusItemTray::system, ContentMaker contentMaker = {},
                                  QObject* parent = nullptr);
    ~StatusItemController() override;

    virtual void setUpStatusItem();
    virtual void setUpPopover();
    virtual void addObservers();
    // One step of the width animation, then a redraw.
    virtual void updateStatusItem();
    // Shows the popover at the point (screen coordinates).
    virtual void showStatusItemPopover(QPoint at);
    virtual void observeJobItem(std::shared_ptr<JobItem> jobItem);

    void handleActiveTimingItemChangedNotification(const Notification& notification);
    void handleSecondTickNotification(const Notification& notification);
    // Draws the item at the size of its button.
    bool drawStatusItemImage(QPainter& painter, QSize bounds);

    // The minute of the hour of a total in seconds; none when the total has no defined minute.
    static std::optional<int64_t> minuteOfHour(double seconds);

    StatusItemTray* statusItem() const { return m_statusItem.get(); }
    QWidget* popover() const { return m_popover; }
    QWidget* statusItemViewController() const { return m_statusItemViewController; }
    double length() const { return m_length; }
    double textAlpha() const { return m_textAlpha; }
    const std::shared_ptr<JobItem>& jobItem() const { return m_jobItem; }
    const QString& time() const { return m_time; }
    int64_t currentMinutes() const { return m_currentMinutes; }

    // Tests: where the next animation step goes instead of the main queue's timer.
    using StepScheduler = std::function<void(std::function<void()>)>;
    void setStepSchedulerForTesting(StepScheduler scheduler) { m_stepScheduler = std::move(scheduler); }

protected:
    // A popover that grows while open, as a longer name is chosen in it, is placed again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyVisibility();
    // Below the tray at the click, kept on the screen.
    void placePopover();
    void watchForTray();
    void jobItemChanged(const db::ObjectChange& change);

    TrayMaker m_trayMaker;
    ContentMaker m_contentMaker;
    std::unique_ptr<StatusItemTray> m_statusItem;
    QPointer<QFrame> m_popover;
    QPointer<QWidget> m_statusItemViewController;
    QPoint m_popoverAnchor;
    double m_length = minWidth;
    double m_textAlpha = 0;
    UserDefaults::Observation m_visibilityObserverToken;
    std::shared_ptr<JobItem> m_jobItem;
    QString m_time = QStringLiteral("00:00");
    int64_t m_currentMinutes = 0;
    std::optional<db::NotificationToken> m_jobItemNotificationToken;
    std::vector<NotificationCenter::Observation> m_observations;
    // Panels often start after the application: the item is made once a tray appears.
    QTimer m_trayWatch;
    StepScheduler m_stepScheduler;
};

} // namespace tessary
