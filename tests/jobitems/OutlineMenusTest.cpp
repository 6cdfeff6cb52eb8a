/*
 * Checks the titles, enabled states and visibility of the outline's menus, and that triggering
 * their actions reaches the right row. Main menu items are validated against the selection,
 * whereas context actions are read after a right-click has updated them, so each new click or
 * model change needs another right-click before the next reading. The move and copy submenus are
 * walked from clients down to jobs. The last test covers the button group that offers the same
 * new-item menu.
 */
#include "OutlineEditingTest.h"
#include "model/Job.h"
#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>

namespace tessary::test {
namespace {

// What a user sees of one menu entry. Main menu validation reports no visibility, so visible stays
// true for those.
struct State {
    QString title;
    bool enabled;
    bool visible = true;
};

class OutlineMenusTest : public OutlineEditingTest {
protected:
    using Command = OutlineMenus::Command;
    State contextState(Command command) const
    {
        // The action keeps whatever the last right-click gave it, so call rightClick first.
        QAction* item = menus().contextAction(command);
        return {item->text(), item->isEnabled(), item->isVisible()};
    }
    State mainState(MenuCommand command)
    {
        // The placeholder title reveals whether validation set a title at all: if it did not,
        // "previous" comes back.
        QAction item(QStringLiteral("previous"));
        const bool enabled = m_controller->validateMenuItem(command, &item);
        return {item.text(), enabled};
    }
    std::shared_ptr<JobTimingItem> addAdjustment()
    {
        std::shared_ptr<JobTimingItem> adjustment;
        auto item = itemOf(m_first, 0);
        // An index equal to the count appends the adjustment, here as the third timing item after
        // the two from SetUp.
        write([&] { adjustment = JobTimingItem::createAdjustment(*item, item->timingItems().count(), *m_db); });
        // The job item is opened so that the adjustment has a row the test can right-click.
        m_controller->setExpanded(true, rowOf(item));
        MainQueue::drain();
        return adjustment;
    }
};

// A failure is reported at these lines and not at the caller's, so loops calling this add a
// SCOPED_TRACE to tell the cases apart.
void expectState(const State& actual, const QString& title, bool enabled, bool visible = true)
{
    EXPECT_EQ(actual.title, title);
    EXPECT_EQ(actual.enabled, enabled);
    EXPECT_EQ(actual.visible, visible);
}

TEST_F(OutlineMenusTest, theMainMenuNamesTheSelectedKindAndDisablesWithoutARow)
{
    // Without a row the duplicate commands still get their full titles, the delete command leaves
    // its title alone, and adding a job item stays possible because it needs no selection.
    view().selectionModel()->clearSelection();
    expectState(mainState(MenuCommand::duplicateSelectedJobItemAction), "Duplicate Job Item", false);
    expectState(mainState(MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction),
                "Duplicate Job Item Without Timing Data", false);
    expectState(mainState(MenuCommand::deleteSelectedJobItemAction), "previous", false);
    EXPECT_TRUE(mainState(MenuCommand::newJobItemAction).enabled);

    select(itemOf(m_second, 0));
    expectState(mainState(MenuCommand::deleteSelectedJobItemAction), "Delete Job Item", true);
    expectState(mainState(MenuCommand::duplicateSelectedJobItemAction), "Duplicate Job Item", true);
    expectState(mainState(MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction),
                "Duplicate Job Item Without Timing Data", true);
}

TEST_F(OutlineMenusTest, theContextMenuFollowsTheRightClickedRow)
{
    auto adjustment = addAdjustment();
    auto timing = itemOf(m_first, 0)->timingItems().at(0);
    struct Case {
        std::shared_ptr<BaseObject> clicked;
        const char* kind;
        bool withoutTimingData;
        bool renameShown;
        bool newAdjustment;
    };
    // The section case uses the second section, since the first one can be neither moved nor
    // copied to another job.
    const std::vector<Case> cases = {
        {m_second, "Section", true, true, false},
        {itemOf(m_second, 0), "Job Item", true, true, true},
        {timing, "Timing Item", false, false, true},
        {adjustment, "Timing Adjustment", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rightClick(c.clicked);
        const QString kind = QString::fromLatin1(c.kind);
        expectState(contextState(Command::Delete), "Delete " + kind, true);
        expectState(contextState(Command::Duplicate), "Duplicate " + kind, true);
        expectState(contextState(Command::DuplicateWithoutTimingData), "Duplicate " + kind + " Without Timing Data",
                    c.withoutTimingData);
        // A hidden action reads as disabled.
        expectState(contextState(Command::Rename), c.renameShown ? "Rename " + kind : QString("Rename"), c.renameShown,
                    c.renameShown);
        EXPECT_EQ(contextState(Command::NewTimingAdjustment).enabled, c.newAdjustment);
        // Timing rows move with their job item only.
        const bool movable = c.renameShown;
        EXPECT_EQ(menus().moveToMenuItem()->isVisible(), movable);
        EXPECT_EQ(menus().copyToMenuItem()->isVisible(), movable);
        // For timing rows the kind is left out of the title, which leaves the two spaces that
        // surrounded it.
        EXPECT_EQ(menus().moveToMenuItem()->text(), movable ? "Move " + kind + " To" : QString("Move  To"));
        EXPECT_EQ(menus().copyToMenuItem()->text(), movable ? "Copy " + kind + " To" : QString("Copy  To"));
    }
    // A click below the rows must also clear what the last case, an adjustment, had enabled.
    rightClick(nullptr);
    EXPECT_FALSE(contextState(Command::Delete).enabled);
    EXPECT_FALSE(contextState(Command::Duplicate).enabled);
    EXPECT_FALSE(contextState(Command::Rename).enabled);
    EXPECT_FALSE(contextState(Command::NewTimingAdjustment).enabled);
}

TEST_F(OutlineMenusTest, moveToAndCopyToListTheOtherJobsAndOnlyCopyLeavesALockedJob)
{
    std::shared_ptr<Job> other;
    write([&] {
        other = addJob(*m_client);
        // The ampersand is there to test escaping: in an action's text a single one marks a
        // shortcut letter, so the menu has to show "R&&D".
        other->setTitle("R&D");
        addJob(*m_client, true);
    });
    rightClick(m_first);
    EXPECT_FALSE(menus().moveToMenuItem()->isVisible()) << "the first section stays in its job";
    EXPECT_FALSE(menus().copyToMenuItem()->isVisible());

    rightClick(itemOf(m_second, 0));
    QMenu* clients = menus().copyToMenuItem()->menu();
    ASSERT_NE(clients, nullptr);
    // All three jobs belong to the same client, so the first level has one entry and the jobs are
    // one level further down.
    ASSERT_EQ(clients->actions().size(), 1);
    QMenu* jobs = clients->actions().front()->menu();
    ASSERT_NE(jobs, nullptr);
    ASSERT_EQ(jobs->actions().size(), 1) << "neither the shown job nor an archived one";
    EXPECT_EQ(jobs->actions().front()->text(), "R&&D");
    auto item = itemOf(m_second, 0);
    jobs->actions().front()->trigger();
    // The receiving job was created without sections, so the copy has to bring one along to hold
    // the item.
    EXPECT_EQ(other->sections().at(0)->jobItems().at(0)->title(), item->title());
    // Copying leaves the original where it was.
    EXPECT_EQ(itemOf(m_second, 0), item);

    write([&] { m_job->setLocked(true); });
    // The submenus are worked out on the right-click, so the lock shows only after another one.
    // Moving would take the item out of the locked job; copying leaves that job as it is.
    rightClick(itemOf(m_second, 0));
    EXPECT_FALSE(menus().moveToMenuItem()->isVisible());
    EXPECT_TRUE(menus().copyToMenuItem()->isVisible());
}

TEST_F(OutlineMenusTest, aClientWithNoJobToReceiveTheItemShowsDisabled)
{
    // Together with the fixture's client this makes three: one whose only job is the shown one,
    // one without jobs and one with just an archived job.
    write([&] {
        addClient()->setName("Empty");
        addJob(*addClient(), true)->setTitle("Archived");
    });
    rightClick(itemOf(m_second, 0));
    for (QAction* menu : {menus().moveToMenuItem(), menus().copyToMenuItem()}) {
        ASSERT_NE(menu->menu(), nullptr);
        const QList<QAction*> clients = menu->menu()->actions();
        ASSERT_EQ(clients.size(), 3);
        for (QAction* client : clients) {
            SCOPED_TRACE(client->text().toStdString());
            // Only the shown job lies in the first client: nothing anywhere can be chosen.
            EXPECT_EQ(client->menu(), nullptr);
            EXPECT_FALSE(client->isEnabled()); // choosing it would do nothing
        }
    }
}

TEST_F(OutlineMenusTest, theMenuKeyOpensTheContextMenuOnTheKeyboardsRow)
{
    auto item = itemOf(m_second, 1);
    select(item);
    // The event's position is near the view's top left corner, away from the selected row in the
    // second section, so the menu can only get the right row from the keyboard's current index.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), view().mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&view(), &key);
    // sendEvent delivers directly, so the menu is already open here.
    ASSERT_TRUE(view().contextMenu()->isVisible());
    EXPECT_EQ(view().rightClickedRow(), rowOf(item));
    expectState(contextState(Command::Delete), "Delete Job Item", true);
    EXPECT_TRUE(menus().moveToMenuItem()->isVisible());
    view().contextMenu()->hide();
}

TEST_F(OutlineMenusTest, theContextMenuCommandsActOnTheRightClickedRow)
{
    auto item = itemOf(m_second, 1);
    // Selection and right-click start on different rows; had the command followed the earlier
    // selection, the item in the first section would be trashed instead.
    select(itemOf(m_first, 0));
    rightClick(item);
    menus().contextAction(Command::Delete)->trigger();
    EXPECT_TRUE(item->isTrashed());
    // The context command registers its deletion with the undo manager, so one undo brings the
    // item back.
    m_undo.undo();
    EXPECT_FALSE(item->isTrashed());
    expectRowsMatchLive();
}

TEST_F(OutlineMenusTest, theNewItemButtonGroupSitsAtTheBottomLeftAndAddsAJobItem)
{
    CapsuleButtonGroup* group = menus().addButtonGroup();
    ASSERT_NE(group, nullptr);
    // The group's position is read only once the controller is shown.
    m_controller->show();
    EXPECT_EQ(group->x(), 12);
    // QRect's bottom is the last pixel inside, y + height - 1, so one is added to measure the
    // 12-pixel margin from the edge.
    EXPECT_EQ(group->geometry().bottom() + 1, m_controller->height() - 12);
    group->buttons().front()->click();
    // The first button does what the main command does: it appends to the last section, which goes
    // from one item to two.
    EXPECT_EQ(m_third->jobItems().count(), 2);
    EXPECT_EQ(group->pullDownMenu(), menus().addMenu());
}

} // namespace
} // namespace tessary::test
