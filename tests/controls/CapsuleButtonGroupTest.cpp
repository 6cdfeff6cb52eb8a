/*
 * Checks the layout of capsule groups, where their menu opens, how the add and chevron buttons are
 * wired, and what is painted. A group is built from ready-made buttons, puts a separator into each
 * gap, and places its menu by where it sits in its window. Pressing the chevron runs the menu to
 * its end before the press handler returns, which the wiring test relies on. The system version is
 * shared, so the last test sets it back to 14.
 */
#include "controls/CapsuleButtonGroup.h"
#include "controls/SystemVersion.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGraphicsEffect>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

std::vector<QAbstractButton*> makeButtons(int count)
{
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < count; ++i)
        buttons.push_back(makeCapsuleButton({}, 28));
    return buttons;
}

} // namespace

TEST(CapsuleButtonGroup, SeparatorsOnlyBetweenButtons)
{
    for (int count : {1, 2, 3}) {
        CapsuleButtonGroup group(makeButtons(count));
        group.adjustSize();
        ASSERT_EQ(group.separators().size(), static_cast<size_t>(count - 1)) << count;
        for (QFrame* separator : group.separators()) {
            EXPECT_EQ(separator->size(), QSize(1, 14));
            EXPECT_EQ(separator->frameShape(), QFrame::VLine);
        }
        // Three buttons need 3 * 28 pixels plus two separators of 1, so 86 by 28.
        EXPECT_EQ(group.sizeHint(), QSize(28 * count + (count - 1), 28));
    }
}

TEST(CapsuleButtonGroup, MenuOpensOnTheSideOfTheWindowTheGroupIsIn)
{
    QWidget window;
    window.resize(800, 400);
    auto* group = makeAddButtonGroup("New Job", nullptr, nullptr, &window);
    group->adjustSize();
    struct Case {
        // The group's place in the 800 wide window. The expected x is relative to the group, so 0
        // means the menu starts at the group's own left edge.
        int x;
        int expectedX;
    };
    const Case cases[] = {
        {10, 0},                       // left half: left edges meet
        {740, group->width() - 200},   // right half: right edges meet
        {300, 0},
    };
    for (const Case& c : cases) {
        group->move(c.x, 20);
        EXPECT_EQ(group->pullDownMenuPosition(200), QPoint(c.expectedX, group->height() + 4)) << c.x;
    }
}

TEST(CapsuleButtonGroup, AddGroupWiresItsButtons)
{
    int added = 0;
    QMenu menu;
    menu.addAction("New Expense");
    // No parent is passed, so the unique_ptr owns the group. It is declared after the menu and the
    // counter and so is destroyed before them.
    std::unique_ptr<CapsuleButtonGroup> group(makeAddButtonGroup("New Item", [&] { ++added; }, &menu));
    ASSERT_EQ(group->buttons().size(), 2u);
    QAbstractButton* add = group->buttons()[0];
    QAbstractButton* more = group->buttons()[1];
    EXPECT_EQ(add->toolTip(), "New Item");
    EXPECT_EQ(add->accessibleName(), "New Item");
    EXPECT_EQ(more->accessibleName(), "More");
    EXPECT_EQ(add->size(), QSize(28, 28));
    EXPECT_EQ(group->pullDownMenu(), &menu);

    add->click();
    EXPECT_EQ(added, 1);

    // The menu opens on press, with the chevron held down until it closes.
    bool heldWhileOpen = false;
    // Queued before the press, because the menu's own event loop holds up the lines after it. The
    // timer fires inside that loop, looks at the state and closes the menu; queued later, it would
    // never get to run.
    QTimer::singleShot(0, &menu, [&] {
        heldWhileOpen = menu.isVisible() && more->isDown();
        menu.close();
    });
    // Emitting the signal doesn't push the button down as a real click would, so a held chevron
    // can only be the group's doing.
    emit more->pressed();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_FALSE(more->isDown());
}

TEST(CapsuleButtonGroup, WithoutAMenuNothingOpensAndNothingIsHeld)
{
    std::unique_ptr<CapsuleButtonGroup> group(makeAddButtonGroup("New Template", nullptr, nullptr));
    QAbstractButton* more = group->buttons()[1];
    group->showPullDownMenu(more);
    EXPECT_FALSE(more->isDown());
}

TEST(CapsuleButtonGroup, PressedButtonShowsAFaintCapsule)
{
    std::unique_ptr<QAbstractButton> button(makeCapsuleButton({}, 36));
    button->resize(36, 28);
    auto render = [&] {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Drawing on a transparent image without the background leaves only the button's own
        // paint, so alpha shows directly what was drawn.
        button->render(&image, {}, {}, QWidget::DrawChildren); // no window background
        return image;
    };
    const QImage up = render();
    button->setDown(true);
    const QImage down = render();
    EXPECT_EQ(up.pixelColor(18, 14).alpha(), 0);
    const QColor pressed = down.pixelColor(18, 14);
    // The tolerance covers 8-bit alpha, where 0.1 becomes 25 or 26 of 255.
    EXPECT_NEAR(pressed.alphaF(), 0.1, 0.01);
    EXPECT_EQ(down.pixelColor(18, 1).alpha(), 0); // inset by 3
    EXPECT_EQ(down.pixelColor(1, 14).alpha(), 0);
}

TEST(CapsuleButtonGroup, LaterSystemsHaveNoBorderOrShadow)
{
    for (int version : {14, 26, 27}) {
        // The version is set before the group is built, so this covers construction, not a group
        // that is already alive when the version changes.
        SystemVersion::setMajor(version);
        CapsuleButtonGroup group(makeButtons(2));
        EXPECT_EQ(group.hasBorder(), version < 26) << version;
        EXPECT_EQ(group.graphicsEffect() != nullptr, version < 26) << version;
    }
    SystemVersion::setMajor(14);
}
