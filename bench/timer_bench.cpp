// The running timer's cost, offscreen: the toolbar strip with the timer button above the
// job-items outline showing the large job (10 sections x 100 items, all expanded), the running
// rows in view. Process CPU per second over equal wall times (TESSARY_TIMER_BENCH_SECONDS, 30
// unless set) for the idle loop, a floor of a plain 1 s timer repainting the outline and the
// strip, the timer running with a solid ring and with a spinning one, the same in a 10-item job,
// and the solid ring again with the tray item drawing its pixmap and the popover open on the
// timed item; then one tick's post and the ring's cost. The spinning ring is compared with the
// solid one, and the solid one with a window of one label repainted once a second; beside them
// what any 33-ms frame costs before it draws anything, with Qt's event loop and without.
#include "app/MainWindowToolbarView.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/TimingRecorder.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Preferences.h"
#include "platform/MainQueue.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include "support/ShownJobs.h"
#include "timer/StatusItemController.h"
#include "timer/StatusItemTray.h"
#include "timer/StatusItemViewController.h"
#include "timer/TimerButton.h"
#include "timer/TimerButtonFace.h"
#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <functional>

using namespace tessary;
using namespace tessary::bench;

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int wallSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TESSARY_TIMER_BENCH_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

// Milliseconds of process CPU per wall second while the event loop runs.
double cpuMillisecondsPerSecond(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    const double before = processCpuSeconds();
    loop.exec();
    return (processCpuSeconds() - before) * 1000.0 / seconds;
}

// The strip with its timer button over the outline, as the main window stacks them.
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(toolbar);
        layout->addWidget(controller);
        toolbar->setTimerButton(button);
        recorder.setOutline(controller);
        window.resize(1200, 860);
        window.show();
        QCoreApplication::processEvents();
    }
    void show(const std::shared_ptr<Job>& job)
    {
        rememberEverythingOpen(*job);
        controller->setJob(job);
        MainQueue::drain();
        controller->outlineView()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    // Starts on a job item of the first section (the first unless told), whose rows are at the
    // top of the outline.
    void start(const std::shared_ptr<Job>& job, int index = 0)
    {
        auto item = job->sections().at(0)->jobItems().at(index);
        button->startTimer(item->id());
        MainQueue::drain();
    }
    void stop()
    {
        button->stopTimer();
        MainQueue::drain();
    }

    TimingRecorder recorder;
    QWidget window;
    MainWindowToolbarView* toolbar = new MainWindowToolbarView;
    TimerButton* button = new TimerButton;
    JobItemsViewController* controller = new JobItemsViewController;
};

// The offscreen platform has no tray: this one turns each image into an icon as the desktop's
// tray entry does, and shows nothing.
class IconOnlyTray final : public StatusItemTray {
public:
    QSize buttonSize() const override { return QSize(22, 22); }
    void setImage(const QImage& image) override { m_icon = QIcon(QPixmap::fromImage(image)); }
    void setToolTip(const QString& text) override { m_toolTip = text; }
    void setVisible(bool) override {}
    void setClickHandler(std::function<void(QPoint)>) override {}

private:
    QIcon m_icon;
    QString m_toolTip;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shape shape;
    shape.clients = 1;
    shape.jobsPerClient = 2;
    shape.itemsPerJob = 10;
    shape.timingItemsPerItem = 3;
    shape.largeJob = true;
    openDatabaseWithLargeAndSmallJob(QStringLiteral("timer.sqlite"), shape);
    auto large = jobTitled(QStringLiteral("Large Job"));
    auto small = jobTitled(QStringLiteral("Small Job"));

    const int seconds = wallSeconds();
    std::printf("process CPU over %d s of wall time each\n", seconds);
    Preferences::setSpinnerAnimationType(2);
    Window window;
    window.show(large);
    std::printf("large job: %d rows under its first section\n",
                window.controller->model()->rowCount(window.controller->model()->index(0, 0)));

    const double idle = cpuMillisecondsPerSecond(seconds);

    // A small window of its own beside the idle main one, its label given a new text every second.
    double oneLabel = 0;
    {
        QWidget labelWindow;
        auto* label = new QLabel(QStringLiteral("0:00:00"), &labelWindow);
        labelWindow.resize(200, 40);
        labelWindow.show();
        QCoreApplication::processEvents();
        // Painted once before the stretch, as the timed window was.
        label->setText(QStringLiteral("0:00:01"));
        labelWindow.repaint();
        QCoreApplication::processEvents();
        int ticks = 0;
        QTimer labelTimer;
        labelTimer.setTimerType(Qt::PreciseTimer);
        labelTimer.setInterval(1000);
        QObject::connect(&labelTimer, &QTimer::timeout, [&] {
            ++ticks;
            label->setText(QStringLiteral("0:%1:%2").arg(ticks / 60, 2, 10, QLatin1Char('0')).arg(ticks % 60, 2, 10, QLatin1Char('0')));
        });
        labelTimer.start();
        oneLabel = cpuMillisecondsPerSecond(seconds);
    }

    QTimer floorTimer;
    floorTimer.setTimerType(Qt::PreciseTimer);
    floorTimer.setInterval(1000);
    QObject::connect(&floorTimer, &QTimer::timeout, [&] {
        window.controller->outlineView()->viewport()->update();
        window.toolbar->update();
    });
    floorTimer.start();
    const double floor = cpuMillisecondsPerSecond(seconds);
    floorTimer.stop();

    window.start(large);
    const double solid = cpuMillisecondsPerSecond(seconds);
    window.stop();

    // (6) right after (3), on the same shown job, timing the next item, which has as many timing
    // rows as the first had at (3). The tray item learns of the start by notification, so it is
    // made first; the popover opens on the running item.
    double withTray = 0;
    {
        StatusItemController statusItem([] { return std::make_unique<IconOnlyTray>(); },
                                        [] { return new StatusItemViewController; });
        window.start(large, 1);
        statusItem.showStatusItemPopover(QPoint(900, 30));
        MainQueue::drain();
        QCoreApplication::processEvents();
        withTray = cpuMillisecondsPerSecond(seconds);
        window.stop();
    }

    window.start(large);
    Preferences::setSpinnerAnimationType(0);
    const double spin = cpuMillisecondsPerSecond(seconds);
    Preferences::setSpinnerAnimationType(2);
    window.stop();

    // One tick's post, to the observers of a running timer on the large job.
    window.start(large);
    constexpr int ticks = 200;
    const auto tickStart = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        window.button->secondTimerFired();
    const double tickMilliseconds = secondsSince(tickStart) * 1000.0 / ticks;
    window.stop();

    // What any frame costs on this machine before it draws: a 33-ms timer's wake alone, and a
    // 33-ms repaint of an empty opaque widget as large as the face in the same window.
    const auto everyFrame = [&](const std::function<void()>& work) {
        QTimer frames;
        frames.setInterval(TimerButtonFace::kFrameMilliseconds);
        QObject::connect(&frames, &QTimer::timeout, work);
        frames.start();
        return cpuMillisecondsPerSecond(seconds);
    };
    const double bareFrames = everyFrame([] {});
    QWidget* empty = new QWidget(window.toolbar);
    empty->setAttribute(Qt::WA_OpaquePaintEvent);
    empty->setGeometry(QRect(window.button->mapTo(window.toolbar, QPoint(0, 0)), window.button->size()).translated(400, 0));
    empty->show();
    QCoreApplication::processEvents();
    const double emptyFrames = everyFrame([empty] { empty->repaint(); });
    delete empty;
    // The process sleeping 33 ms at a time in poll() alone: what the system charges for a wake.
    double pollWakes = 0;
    {
        const double before = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        while (secondsSince(start) < seconds)
            poll(nullptr, 0, TimerButtonFace::kFrameMilliseconds);
        pollWakes = (processCpuSeconds() - before) * 1000.0 / seconds;
    }

    window.show(small);
    window.start(small);
    const double smallJob = cpuMillisecondsPerSecond(seconds);
    window.stop();

    std::printf("\n%-44s %8.3f ms/s\n", "(0) floor: a window's one label each second", oneLabel);
    std::printf("%-44s %8.3f ms/s\n", "(1) idle event loop", idle);
    std::printf("%-44s %8.3f ms/s\n", "(2) floor: plain 1 s repaint of outline, strip", floor);
    std::printf("%-44s %8.3f ms/s\n", "(3) timer running, large job, solid ring", solid);
    std::printf("%-44s %8.3f ms/s\n", "(4) timer running, large job, spinning ring", spin);
    std::printf("%-44s %8.3f ms/s\n", "(5) timer running, 10-item job, solid ring", smallJob);
    std::printf("%-44s %8.3f ms/s\n", "(6) as (3), with tray item and open popover", withTray);
    std::printf("%-44s %8.3f ms/s\n", "(7) a bare 33-ms timer", bareFrames);
    std::printf("%-44s %8.3f ms/s\n", "(8) 33-ms repaint of an empty 44-px widget", emptyFrames);
    std::printf("%-44s %8.3f ms/s\n", "(9) a 33-ms poll() wake, no event loop", pollWakes);
    const double measured = solid - idle;
    const double allowed = 2 * (floor - idle);
    std::printf("(3)-(1) %8.3f ms/s   2 x ((2)-(1)) %8.3f ms/s   ratio %5.2f (target at most 1.0) %s\n", measured, allowed,
                allowed > 0 ? measured / allowed : 0.0, measured <= allowed ? "ok" : "OVER");
    std::printf("(5)-(1) %8.3f ms/s beside (3)-(1)\n", smallJob - idle);
    const double trayAllowed = 1.2 * measured;
    std::printf("(6)-(1) %8.3f ms/s   1.2 x ((3)-(1)) %8.3f ms/s   ratio %5.2f (target at most 1.0) %s\n", withTray - idle,
                trayAllowed, trayAllowed > 0 ? (withTray - idle) / trayAllowed : 0.0,
                withTray - idle <= trayAllowed ? "ok" : "OVER");
    std::printf("one tick's post %8.3f ms   ring's cost (4)-(3) %8.3f ms/s\n", tickMilliseconds, spin - solid);
    // Process CPU per wall second, printed as milliseconds.
    recordSeconds("(4) spinning ring, CPU per s", spin / 1000);
    recordSeconds("(3) solid ring, CPU per s", solid / 1000);
    recordSeconds("(0) one label each s, CPU per s", oneLabel / 1000);
    std::printf("\n");
    printComparison("(4) spinning ring, CPU per s", "(3) solid ring, CPU per s", 2);
    printComparison("(3) solid ring, CPU per s", "(0) one label each s, CPU per s", 4);
    Preferences::setSpinnerAnimationType(0);
    db::Database::closeDefaultDatabase();
    return 0;
}
