/*
 * Deletes rows of the outline and takes the deletions back through the undo manager. Deleting
 * marks an object as trashed and leaves it in the database, which is what lets undo bring back the
 * same object in its old place. Job items go through the selection and the controller's action,
 * other kinds straight to the deletion helper. After the steps that change rows,
 * expectRowsMatchLive() compares the outline with the live data. The alert's answers come from a
 * responder set by the test.
 */
#include "OutlineEditingTest.h"
#include "model/TimerInfo.h"

namespace tessary::test {
namespace {

class OutlineDeletionTest : public OutlineEditingTest {
protected:
    void deleteSelected(const std::shared_ptr<BaseObject>& object)
    {
        // Timing rows and sections do not take the selection: their rows go straight in.
        if (JobItem::objectWithID(object->id())) {
            select(object);
            m_controller->deleteSelectedJobItemAction(nullptr);
        } else {
            deletion().deleteRow(rowOf(object));
        }
    }
};

TEST_F(OutlineDeletionTest, deletingAJobItemSelectsItsNeighbour)
{
    // The second number indexes the items that are left. Deleting 0 of 0, 1, 2 leaves 1, 2 and
    // selects the former 1; deleting 2 leaves 0, 1 and selects 1; deleting 1 leaves 0, 2 and
    // selects 0. So the item above is taken, or the one below when there is none above.
    struct Case {
        int deleted;
        int selectedAfter; // -1: nothing selected
    };
    for (const Case c : {Case{0, 0}, Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.deleted);
        const auto items = m_second->jobItems().toVector();
        deleteSelected(items[c.deleted]);
        EXPECT_TRUE(items[c.deleted]->isTrashed());
        std::vector<std::shared_ptr<JobItem>> left;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (i != c.deleted)
                left.push_back(items[i]);
        EXPECT_EQ(selected(), left[c.selectedAfter]);
        expectRowsMatchLive();
        // Brings the section back to three items, which the next case's indexes rely on.
        m_undo.undo();
        expectRowsMatchLive();
    }
    // The only item of its section has no neighbour there, and the selection does not jump to
    // another section.
    deleteSelected(itemOf(m_third, 0));
    EXPECT_FALSE(view().selectionModel()->hasSelection());
    expectRowsMatchLive();
}

TEST_F(OutlineDeletionTest, undoAndRedoAlternateWithTheSameNameAndPlace)
{
    auto item = itemOf(m_second, 1);
    deleteSelected(item);
    EXPECT_EQ(m_undo.undoActionName(), "Delete Job Item");
    // Repeated so that a redo which registers no undo, or one under another name or place, shows
    // up in a later round.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        m_undo.undo();
        EXPECT_FALSE(item->isTrashed());
        EXPECT_EQ(item->indexInSection(), 1);
        EXPECT_EQ(selected(), item);
        EXPECT_EQ(m_undo.redoActionName(), "Delete Job Item");
        expectRowsMatchLive();
        m_undo.redo();
        EXPECT_TRUE(item->isTrashed());
        EXPECT_EQ(m_undo.undoActionName(), "Delete Job Item");
        expectRowsMatchLive();
    }
}

TEST_F(OutlineDeletionTest, actionNamesFollowTheKindAndTimingRowsGoWithoutAQuestion)
{
    // Both warnings are on, so a question that is not asked for a timing row is missing because of
    // the row's kind and not because of a setting.
    Preferences::setDeleteJobItemWarning(true);
    Preferences::setDeleteJobSectionWarning(true);
    int asked = 0;
    Alert::setResponderForTesting([&](Alert& alert) {
        ++asked;
        // The first button goes ahead with the deletion.
        return alert.buttons().front();
    });
    std::shared_ptr<JobTimingItem> adjustment;
    write([&] { adjustment = JobTimingItem::createAdjustment(*itemOf(m_first, 0), 2, *m_db); });
    m_controller->setExpanded(true, rowOf(itemOf(m_first, 0)));
    MainQueue::drain();
    struct Case {
        std::shared_ptr<BaseObject> object;
        const char* name;
        int questions;
    };
    const std::vector<Case> cases = {
        {itemOf(m_first, 0)->timingItems().at(0), "Delete Timing Item", 0},
        {adjustment, "Delete Timing Adjustment", 0},
        {itemOf(m_second, 0), "Delete Job Item", 1},
        {m_third, "Delete Section", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        deleteSelected(c.object);
        EXPECT_EQ(asked, c.questions);
        // A cast to a reference throws when the object is not Trashable, so a wrong kind fails the
        // test instead of giving a null pointer.
        EXPECT_TRUE(dynamic_cast<Trashable&>(*c.object).isTrashed());
        EXPECT_EQ(m_undo.undoActionName(), c.name);
        expectRowsMatchLive();
        // Each case is undone, so the next one finds its row in an unchanged outline.
        m_undo.undo();
        EXPECT_FALSE(dynamic_cast<Trashable&>(*c.object).isTrashed());
        EXPECT_EQ(m_undo.redoActionName(), c.name);
        expectRowsMatchLive();
    }
}

TEST_F(OutlineDeletionTest, aCancelledAlertKeepsTheItemAndRegistersNothingAndShowsTitlesPlainly)
{
    Preferences::setDeleteJobItemWarning(true);
    write([&] { itemOf(m_second, 0)->setTitle("<b>x</b>"); });
    QString message, informative;
    // Starts as the opposite of what is expected, so the value compared below can only have come
    // from the alert.
    Qt::TextFormat format = Qt::RichText;
    Alert::setResponderForTesting([&](Alert& alert) {
        message = alert.messageText();
        informative = alert.informativeText();
        format = alert.box()->textFormat();
        // The last button cancels.
        return alert.buttons().back();
    });
    deleteSelected(itemOf(m_second, 0));
    EXPECT_EQ(message, "Delete \"<b>x</b>\"?");
    EXPECT_EQ(informative, "Are you sure you want to delete the job item \"<b>x</b>\"?");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(itemOf(m_second, 0)->isTrashed());
    EXPECT_FALSE(m_undo.canUndo());
}

TEST_F(OutlineDeletionTest, theFirstSectionTrashedMakesTheNextOneFirstAndExpandedAndUndoPutsItBack)
{
    // Collapsed on purpose: once it is first, the section has to be opened and taken off the
    // stored list.
    m_controller->setExpanded(false, rowOf(m_second));
    deleteSelected(m_first);
    EXPECT_TRUE(m_first->isTrashed());
    EXPECT_TRUE(isExpanded(m_second));
    EXPECT_FALSE(InterfaceState::collapsedSections(*m_job).contains(m_second->id()));
    expectRowsMatchLive();
    m_undo.undo();
    EXPECT_EQ(m_job->sections().at(0), m_first);
    EXPECT_TRUE(isExpanded(m_first));
    expectRowsMatchLive();
}

TEST_F(OutlineDeletionTest, theRunningTimerStopsOnlyForWhatHoldsIt)
{
    int stops = 0;
    auto observation = NotificationCenter::defaultCenter().observe(AppKeys::stopTimerNotification, nullptr, nullptr,
                                                                   [&](const Notification&) { ++stops; });
    auto item = itemOf(m_first, 0);
    // Marks the item's first timing row as the one the timer runs on.
    TimerInfo::shared().setCurrentTimingItemID(item->timingItems().at(0)->id());
    m_controller->setExpanded(true, rowOf(item));
    MainQueue::drain();
    // This is the other timing row of the same item, so the timer keeps running. Trashing the
    // section further down takes the marked row with it and stops the timer once.
    deletion().deleteTimingItem(item->timingItems().at(1));
    EXPECT_EQ(stops, 0);
    deleteSelected(m_first);
    EXPECT_EQ(stops, 1);
    // The timer state is shared by the whole process, so it is cleared for the tests that follow.
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    observation.invalidate();
}

TEST_F(OutlineDeletionTest, anItemWithoutALiveOwnerIsLeftAloneAndAPurgedOneIsNotRestored)
{
    // The item is in the database but belongs to no section, so there is no place an undo could
    // return it to. The request is refused and nothing is registered.
    std::shared_ptr<JobItem> orphan;
    write([&] {
        orphan = std::make_shared<JobItem>();
        m_db->add(orphan);
    });
    deletion().trashJobItem(orphan);
    EXPECT_FALSE(orphan->isTrashed());
    EXPECT_FALSE(m_undo.canUndo());

    auto item = itemOf(m_second, 2);
    deleteSelected(item);
    // The trashed item is removed for good while its undo entry still stands. Undo then has
    // nothing to restore and must not leave a redo behind.
    write([&] { item->deleteFromDatabase(*m_db); });
    m_undo.undo();
    EXPECT_FALSE(m_undo.canRedo());
    expectRowsMatchLive();
}

} // namespace
} // namespace tessary::test
