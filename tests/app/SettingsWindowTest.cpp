#include "app/SettingsWindowController.h"
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

TEST(SettingsWindow, OpensCentredOnTheScreenAndItsCloseKeyGivesTheKeyboardBack)
{
    QWidget main;
    main.setGeometry(0, 0, 700, 500);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    SettingsWindowController controller;
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QRect area = main.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    EXPECT_EQ(window->frameGeometry().center().x(), area.center().x());
    EXPECT_NE(window->frameGeometry().topLeft(), QPoint(0, 0)) << "not left where nothing placed it";

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(QApplication::activeWindow(), &main);

    // Opened again, it stays where it was.
    window->move(window->pos() + QPoint(10, 10));
    const QPoint moved = window->pos();
    controller.showWindow();
    EXPECT_EQ(window->pos(), moved);
}

} // namespace
} // namespace tessary::test
