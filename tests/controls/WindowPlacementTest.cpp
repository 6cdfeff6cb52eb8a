#include "controls/FocusReturn.h"
#include "controls/WindowPlacement.h"
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct CentringCase {
    const char* name;
    QSize frame;
    QRect area;
    QPoint topLeft;
};

class WindowCentring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(WindowCentring, PutsTheFrameInsideTheArea)
{
    const CentringCase& c = GetParam();
    EXPECT_EQ(WindowPlacement::centredIn(c.frame, c.area), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Frames, WindowCentring,
                         ::testing::Values(
                             // A third of the free height above, two thirds below.
                             CentringCase{"roomy", {472, 386}, {0, 0, 1440, 900}, {484, 171}},
                             // The area starts below a top panel and right of a dock.
                             CentringCase{"offsetArea", {400, 300}, {60, 24, 1000, 600}, {360, 124}},
                             // Exactly as large: no room either way.
                             CentringCase{"exactFit", {1000, 600}, {60, 24, 1000, 600}, {60, 24}},
                             // Larger than the area: its title bar stays on the screen.
                             CentringCase{"tooLarge", {1600, 1000}, {0, 30, 1440, 870}, {0, 30}}),
                         [](const ::testing::TestParamInfo<CentringCase>& info) { return std::string(info.param.name); });

TEST(WindowPlacement, CentresTheWindowOnTheScreenOfTheOtherWindow)
{
    QWidget main;
    main.setGeometry(40, 40, 300, 200);
    main.show();
    QWidget window(nullptr, Qt::Window);
    window.resize(320, 240);
    WindowPlacement::centreOnScreen(window, &main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = main.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().center().x(), area.center().x());
}

// Opened while no window is active, as after a dialog has just closed, the window's frame still
// counts the decoration of the windows already shown.
TEST(WindowPlacement, AWindowOpenedWithNoActiveWindowStillFitsItsFrame)
{
    QWidget main;
    main.setGeometry(40, 40, 300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_FALSE(main.frameGeometry() == main.geometry()) << "the platform draws no frames";
    QWidget window(nullptr, Qt::Window);
    const QRect area = main.screen()->availableGeometry();
    WindowPlacement::fitOnScreen(window, area.size() * 2, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " in " << area.width() << "x" << area.height();
}

TEST(FocusReturn, ClosingTheWindowActivatesTheOneItWasOpenedFrom)
{
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QWidget window(nullptr, Qt::Window);
    auto* focusReturn = new FocusReturn(&window);
    focusReturn->rememberActiveWindow();
    EXPECT_EQ(focusReturn->windowBelow(), &main);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Shown again while active, it keeps the window below.
    focusReturn->rememberActiveWindow();
    EXPECT_EQ(focusReturn->windowBelow(), &main);

    window.close();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

} // namespace
