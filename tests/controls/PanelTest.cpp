#include "controls/Panel.h"
#include "controls/PanelEventMonitor.h"
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct Windows {
    QWidget main;
    QWidget other;
    QPushButton* button = new QPushButton("Open", &main);
    QPushButton* otherButton = new QPushButton("Other", &other);
    Windows()
    {
        main.resize(400, 300);
        other.resize(200, 100);
        main.show();
        other.show();
    }
};

void finishFade(Panel& panel)
{
    ASSERT_TRUE(panel.fadeAnimation());
    panel.fadeAnimation()->setCurrentTime(panel.fadeAnimation()->duration());
}

} // namespace

TEST(Panel, BelongsToTheOpenersWindowAndShowsWithoutActivating)
{
    Windows windows;
    Panel panel(windows.button);
    Panel elsewhere(windows.otherButton);
    Panel nested(&panel);

    EXPECT_EQ(panel.parentWidget(), &windows.main);
    EXPECT_TRUE(panel.isWindow());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(Panel::childPanels(&windows.main), QList<Panel*>{&panel});
    EXPECT_EQ(Panel::childPanels(&windows.other), QList<Panel*>{&elsewhere});

    elsewhere.setOpener(windows.button);
    EXPECT_TRUE(elsewhere.isWindow());
    EXPECT_EQ(Panel::childPanels(&windows.main), (QList<Panel*>{&panel, &elsewhere}));
    EXPECT_TRUE(Panel::childPanels(&windows.other).isEmpty());
    EXPECT_TRUE(Panel::childPanels(nullptr).isEmpty());

    panel.present();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
}

TEST(Panel, FadeEndsHiddenAndOpaque)
{
    Windows windows;
    Panel panel(windows.button);
    QSignalSpy faded(&panel, &Panel::fadedOut);
    panel.present();

    panel.fadeOut(0.2);
    ASSERT_TRUE(panel.isFading());
    EXPECT_EQ(panel.fadeAnimation()->duration(), 200);
    panel.fadeAnimation()->setCurrentTime(100);
    EXPECT_NEAR(panel.windowOpacity(), 0.5, 0.01);
    EXPECT_TRUE(panel.isVisible());

    finishFade(panel);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isFading());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
    EXPECT_EQ(faded.count(), 1);

    // A hidden panel has nothing to fade.
    panel.fadeOut(0.2);
    EXPECT_FALSE(panel.isFading());
}

TEST(Panel, PresentingDuringAFadeKeepsThePanelOpenAndOpaque)
{
    Windows windows;
    Panel panel(windows.button);
    QSignalSpy faded(&panel, &Panel::fadedOut);
    panel.present();
    panel.fadeOut(0.4);
    QPointer<QPropertyAnimation> oldFade = panel.fadeAnimation();
    oldFade->setCurrentTime(300);

    panel.present();
    EXPECT_FALSE(panel.isFading());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
    if (oldFade)
        oldFade->setCurrentTime(400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
    EXPECT_EQ(faded.count(), 0);

    // A second fade during the first keeps the first one's course.
    panel.fadeOut(0.2);
    QPropertyAnimation* fade = panel.fadeAnimation();
    panel.fadeOut(0.5);
    EXPECT_EQ(panel.fadeAnimation(), fade);
    EXPECT_EQ(fade->duration(), 200);
}

TEST(Panel, ClampsIntoTheArea)
{
    const QRect area(0, 25, 1440, 875);
    struct Case {
        QRect frame;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{100, 100, 200, 150}, {100, 100}},    // inside
        {{1300, 100, 200, 150}, {1240, 100}},  // past the right edge
        {{-30, 100, 200, 150}, {0, 100}},      // past the left edge
        {{100, 800, 200, 150}, {100, 750}},    // past the bottom
        {{100, 0, 200, 150}, {100, 25}},       // under the top bar
        {{0, 0, 2000, 1000}, {0, 25}},         // larger than the area
    };
    for (const Case& c : cases) {
        const QRect result = Panel::clamped(c.frame, area);
        EXPECT_EQ(result.topLeft(), c.topLeft) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(result.size(), c.frame.size());
    }

    // Presented at a position, the panel stays on its screen.
    Windows windows;
    Panel panel(windows.button);
    panel.resize(200, 100);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    panel.present(screen.bottomRight() - QPoint(50, 50));
    EXPECT_EQ(panel.geometry(), QRect(screen.bottomRight() - QPoint(199, 99), QSize(200, 100)));
}

TEST(PanelEventMonitor, ReportsEachPressOnceWithItsWindowAndNeverConsumesIt)
{
    Windows windows;
    QList<QWidget*> presses;
    int resigns = 0;
    PanelEventMonitor monitor([&](QWidget* window) { presses.append(window); }, [&] { ++resigns; });
    QSignalSpy clicked(windows.otherButton, &QPushButton::clicked);

    QTest::mouseClick(windows.otherButton, Qt::LeftButton);
    QTest::mousePress(&windows.main, Qt::RightButton, {}, QPoint(300, 200));
    QTest::mouseRelease(&windows.main, Qt::RightButton, {}, QPoint(300, 200));
    QTest::mouseClick(&windows.main, Qt::MiddleButton);

    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(presses, (QList<QWidget*>{&windows.other, &windows.main}));

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(resigns, 1);
}
