/*
 * Checks what the controller does with a shown job: row heights, expansion, selection, the stored
 * interface state, and the detail pane that follows the selection. The fixture writes three
 * sections but does not show the job, so a test can first store a selection or collapsed sections
 * that loading will then read. Changes to the data go through write(), and MainQueue::drain()
 * delivers them to the controller before the rows are compared. Where the drain is left out on
 * purpose, the test looks at rows whose objects have already gone.
 */
#include "OutlineTest.h"
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QtTest/QTest>

namespace tessary::test {
namespace {

class OutlineControllerTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        // The sections hold 2, 3 and 1 job items. The tests use these sizes as fixed indexes and
        // counts, so changing them here breaks expectations further down.
        write([&] {
            m_first = addFilledSection(*m_job, 2, 2);
            m_second = addFilledSection(*m_job, 3, 1);
            m_third = addFilledSection(*m_job, 1, 0);
        });
    }
    std::shared_ptr<JobItem> itemOf(const std::shared_ptr<JobItemSection>& section, int index)
    {
        return section->jobItems().at(index);
    }
    // Goes through the view's selection model, so the controller reacts as it would to the user's
    // choice. ClearAndSelect replaces the earlier selection instead of adding to it.
    void select(const std::shared_ptr<BaseObject>& object)
    {
        view().selectionModel()->setCurrentIndex(rowOf(object),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int heightOf(const QModelIndex& row) const { return model().data(row, Qt::SizeHintRole).toSize().height(); }

    std::shared_ptr<JobItemSection> m_first, m_second, m_third;
};

TEST_F(OutlineControllerTest, aJobWithoutSectionsShowsOnlyTheBlankRow)
{
    std::shared_ptr<Job> empty;
    write([&] { empty = addJob(*m_client); });
    show(empty);
    // The blank row stays at the end of the top level, so a job without sections still has one
    // row, and that row does not count as live.
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(model().kindAt(model().index(0, 0)), JobOutlineModel::Kind::Blank);
    EXPECT_EQ(heightOf(model().index(0, 0)), 60);
    EXPECT_FALSE(m_controller->lastLiveRow());
}

TEST_F(OutlineControllerTest, rowsHaveTheirHeightsAndTheFirstSectionShowsItsItems)
{
    show(m_job);
    // The first section's row is only 1 pixel high while later ones get 30. With no usable row to
    // open it again, that section has to stay expanded.
    EXPECT_EQ(heightOf(rowOf(m_first)), 1);
    EXPECT_EQ(heightOf(rowOf(m_second)), 30);
    EXPECT_EQ(heightOf(rowOf(itemOf(m_first, 0))), 36);
    m_controller->setExpanded(true, rowOf(itemOf(m_first, 0)));
    EXPECT_EQ(heightOf(rowOf(itemOf(m_first, 0)->timingItems().at(0))), 28);
    EXPECT_EQ(heightOf(model().index(model().rowCount() - 1, 0)), 60);
    EXPECT_TRUE(isExpanded(m_first));
    EXPECT_EQ(childIDs(m_first), QStringList({itemOf(m_first, 0)->id(), itemOf(m_first, 1)->id()}));
}

TEST_F(OutlineControllerTest, collapsedSectionsAreStoredOnceAndSurviveReloadsSwitchesAndANewController)
{
    show(m_job);
    m_controller->setExpanded(false, rowOf(m_second));
    m_controller->setExpanded(true, rowOf(m_second));
    m_controller->setExpanded(false, rowOf(m_second));
    // This repeats a collapse that is already in force. The stored list must still hold the id
    // once, not twice.
    m_controller->setExpanded(false, rowOf(m_second));
    EXPECT_EQ(InterfaceState::collapsedSections(*m_job), QStringList{m_second->id()});
    m_controller->setExpanded(true, rowOf(itemOf(m_third, 0)));
    select(itemOf(m_third, 0));

    std::shared_ptr<Job> other;
    write([&] { other = addJob(*m_client); });
    // Going to another job and back makes the outline load m_job anew, so the expansion seen
    // afterwards has to be restored.
    show(other);
    show(m_job);
    EXPECT_FALSE(isExpanded(m_second));
    EXPECT_TRUE(isExpanded(m_third));

    // A new controller remembers nothing of the old one, so whatever comes back from here on was
    // read from the stored state.
    makeController();
    show(m_job);
    EXPECT_FALSE(isExpanded(m_second));
    EXPECT_TRUE(isExpanded(itemOf(m_third, 0))) << "a job item's expansion comes back";
    EXPECT_EQ(m_controller->selectedJobItem(), itemOf(m_third, 0));

    // Expanding takes the id off the stored list again, which leaves it empty because no other
    // section was collapsed.
    m_controller->setExpanded(true, rowOf(m_second));
    EXPECT_TRUE(InterfaceState::collapsedSections(*m_job).isEmpty());
}

TEST_F(OutlineControllerTest, theFirstSectionNeverCollapsesByCallOrKey)
{
    show(m_job);
    m_controller->setExpanded(false, rowOf(m_first));
    EXPECT_TRUE(isExpanded(m_first));
    view().setCurrentIndex(rowOf(m_first));
    // Left on an expanded row is QTreeView's own way to collapse it, so this reaches the rule
    // without a call to setExpanded from the test.
    QTest::keyClick(&view(), Qt::Key_Left);
    EXPECT_TRUE(isExpanded(m_first));
    view().setCurrentIndex(rowOf(m_second));
    QTest::keyClick(&view(), Qt::Key_Left);
    EXPECT_FALSE(isExpanded(m_second)) << "Qt's own keys run the same path";
    EXPECT_EQ(InterfaceState::collapsedSections(*m_job), QStringList{m_second->id()});
}

TEST_F(OutlineControllerTest, aSectionThatBecomesFirstIsExpandedObservedAndNoLongerListedAsCollapsed)
{
    show(m_job);
    m_controller->setExpanded(false, rowOf(m_second));
    // The order becomes second, first, third. The collapsed section now has the 1 pixel row, so it
    // must be opened and its stored entry removed, and the two heights change places.
    write([&] { m_job->sections().move(1, 0); });
    MainQueue::drain();
    EXPECT_TRUE(isExpanded(m_second));
    EXPECT_TRUE(InterfaceState::collapsedSections(*m_job).isEmpty());
    EXPECT_EQ(heightOf(rowOf(m_second)), 1);
    EXPECT_EQ(heightOf(rowOf(m_first)), 30);
    // Observed: an outside insertion reaches its rows.
    write([&] { addItem(*m_second); });
    MainQueue::drain();
    // Three items from the setup and the one just added.
    EXPECT_EQ(childIDs(m_second).size(), 4);
}

// One stored state and the selection that loading should make of it. Section numbers index first,
// second, third as 0, 1, 2, and the item meant is the first one in that section.
struct StoredSelectionCase {
    const char* name;
    int storedSection; // -1: nothing stored
    // The section is listed as collapsed before loading, so the stored item exists but has no
    // visible row to select.
    bool collapseStoredSection;
    // The item is deleted after its id was stored, so the entry names something that is no longer
    // there.
    bool deleteStoredItem;
    int expectedSection; // -1: nothing selected
    // Falling back to the first item also shows the job settings in the pane; finding the stored
    // item does not.
    bool jobSettingsShown;
};

class StoredSelectionTest : public OutlineControllerTest, public testing::WithParamInterface<StoredSelectionCase> {};

TEST_P(StoredSelectionTest, theStoredItemOrTheFirstItemIsSelected)
{
    const auto& c = GetParam();
    std::vector<std::shared_ptr<JobItemSection>> sections{m_first, m_second, m_third};
    if (c.storedSection >= 0) {
        auto item = itemOf(sections[static_cast<size_t>(c.storedSection)], 0);
        // Stored before show(), because the choice is made while the job loads.
        InterfaceState::setSelectedJobListID(*m_job, item->id());
        if (c.deleteStoredItem)
            write([&] { item->deleteFromDatabase(*m_db); });
        if (c.collapseStoredSection)
            InterfaceState::setCollapsedSections(*m_job, {sections[static_cast<size_t>(c.storedSection)]->id()});
    }
    // Reset here so that only calls made by this load are counted.
    m_pane.jobSettingsShown = 0;
    show(m_job);
    auto selected = m_controller->selectedJobItem();
    if (c.expectedSection < 0)
        EXPECT_FALSE(selected);
    else
        EXPECT_EQ(selected, itemOf(sections[static_cast<size_t>(c.expectedSection)], 0));
    EXPECT_EQ(m_pane.jobSettingsShown > 0, c.jobSettingsShown);
}

// In "storedItemCollapsed", the id of the third section's item is stored and section 2 is
// collapsed. Loading does not open the section for it: the first section's first item is selected
// and the job settings are shown.
INSTANTIATE_TEST_SUITE_P(Cases, StoredSelectionTest,
                         testing::Values(StoredSelectionCase{"stored", 1, false, false, 1, false},
                                         StoredSelectionCase{"nothingStored", -1, false, false, 0, true},
                                         StoredSelectionCase{"storedItemGone", 1, false, true, 0, true},
                                         StoredSelectionCase{"storedItemCollapsed", 2, true, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutlineControllerTest, onlyLiveJobItemsAreSelectableAndASelectionIsStoredAndAnnounced)
{
    show(m_job);
    auto item = itemOf(m_second, 1);
    // Opened so that a timing row is there to be asked for its flags.
    m_controller->setExpanded(true, rowOf(itemOf(m_first, 0)));
    const QModelIndex timing = rowOf(itemOf(m_first, 0)->timingItems().at(0));
    for (const QModelIndex& row : {rowOf(m_second), timing, model().index(model().rowCount() - 1, 0)})
        EXPECT_FALSE(model().flags(row) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model().flags(rowOf(item)) & Qt::ItemIsSelectable);

    m_posted.clear();
    select(item);
    EXPECT_EQ(InterfaceState::selectedJobListID(*m_job), item->id());
    EXPECT_EQ(m_posted, QStringList{item->id()});

    m_pane.jobSettingsShown = 0;
    // Clearing is announced and turns the pane back to the job's settings, but the stored id
    // stays, so a later load can still return to that item.
    view().selectionModel()->clearSelection();
    EXPECT_EQ(m_posted.last(), QStringLiteral("<none>"));
    EXPECT_EQ(m_pane.jobSettingsShown, 1);
    EXPECT_EQ(m_pane.job, m_job);
    EXPECT_FALSE(m_pane.jobItem);
    EXPECT_EQ(InterfaceState::selectedJobListID(*m_job), item->id()) << "clearing keeps the stored entry";

    // While job items are being moved, a change of selection is neither announced nor stored, so a
    // passing selection cannot replace the user's own.
    m_controller->setMovingJobItems(true);
    m_posted.clear();
    select(itemOf(m_second, 0));
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(InterfaceState::selectedJobListID(*m_job), item->id());
}

TEST_F(OutlineControllerTest, collapsingTheSectionOfTheSelectedItemClearsTheSelection)
{
    show(m_job);
    select(itemOf(m_second, 0));
    m_controller->setExpanded(true, rowOf(itemOf(m_second, 0)));
    // Closing the selected item itself, or a section other than its own, leaves its row visible,
    // so the selection stays. Only closing its own section hides the row.
    m_controller->setExpanded(false, rowOf(itemOf(m_second, 0)));
    m_controller->setExpanded(false, rowOf(m_third));
    EXPECT_EQ(m_controller->selectedJobItem(), itemOf(m_second, 0));
    m_controller->setExpanded(false, rowOf(m_second));
    EXPECT_FALSE(m_controller->selectedJobItem());
    EXPECT_EQ(m_posted.last(), QStringLiteral("<none>"));
}

TEST_F(OutlineControllerTest, collapsingASectionClosesItsItemsFirstAndEndsTheirObservations)
{
    show(m_job);
    m_controller->setExpanded(true, rowOf(itemOf(m_second, 0)));
    MainQueue::drain();
    // The job has six items, but only the one that is expanded is observed.
    EXPECT_EQ(m_controller->observedJobItemCount(), 1);
    m_controller->setExpanded(false, rowOf(m_second));
    EXPECT_EQ(m_controller->observedJobItemCount(), 0);
    EXPECT_EQ(InterfaceState::expandedState(*m_second), QStringList{itemOf(m_second, 0)->id()})
        << "closing along with its section is not recorded";
    // Reopening the section reads the item's entry, which the collapse left in place, and opens
    // the item again.
    m_controller->setExpanded(true, rowOf(m_second));
    EXPECT_TRUE(isExpanded(itemOf(m_second, 0)));
}

TEST_F(OutlineControllerTest, deletingTheShownJobEmptiesTheOutlineAndIgnoresLaterUpdates)
{
    show(m_job);
    write([&] { m_job->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    EXPECT_FALSE(m_controller->job());
    // What remains is the blank row, and no section is observed any more, so later updates have
    // nothing to act on.
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_EQ(m_controller->observedSectionCount(), 0);
}

TEST_F(OutlineControllerTest, aRowToRevealWaitsForItsJob)
{
    std::shared_ptr<Job> other;
    write([&] { other = addJob(*m_client); });
    // The request names its job as well as the row. Showing a different job must leave it pending,
    // and showing the named one uses it up.
    m_controller->setItemToRevealOnLoad(JobItemsViewController::ItemToReveal{m_job->id(), itemOf(m_third, 0)->id()});
    show(other);
    EXPECT_TRUE(m_controller->itemToRevealOnLoad());
    show(m_job);
    EXPECT_FALSE(m_controller->itemToRevealOnLoad());
}

TEST_F(OutlineControllerTest, theLastLiveRowSkipsTimingRowsTheBlankRowAndStaleIDs)
{
    show(m_job);
    m_controller->setExpanded(true, rowOf(itemOf(m_third, 0)));
    write([&] { addStretch(*itemOf(m_third, 0), at(9), 60); });
    MainQueue::drain();
    auto last = m_controller->lastLiveRow();
    ASSERT_TRUE(last);
    // The index is the job item's place in its section, and -1 stands for the row of a section.
    EXPECT_EQ(last->index, 0) << "the expanded last job item, not its timing row";
    EXPECT_EQ(last->stripeHeight, 36);

    m_controller->setExpanded(false, rowOf(m_third));
    last = m_controller->lastLiveRow();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->index, -1) << "a collapsed last section";
    // QRect::bottom() is the last pixel inside the rectangle, so 1 is added to get the edge below
    // it: a row from 100 with height 30 has bottom() 129 and ends at 130.
    EXPECT_EQ(last->bottom, view().visualRect(rowOf(m_third)).bottom() + 1);

    // Rows whose objects are gone, before any delivery.
    write([&] {
        // The loop walks a vector taken beforehand, because the deletions can change the job's own
        // list.
        for (const auto& section : m_job->sections().toVector())
            section->deleteFromDatabase(*m_db);
    });
    // No drain has run, so the model can still have rows for the deleted sections. They must not
    // be taken for live ones.
    EXPECT_FALSE(m_controller->lastLiveRow());
}

TEST_F(OutlineControllerTest, theDetailPaneGetsTheSelectedItemWhenItIsAssigned)
{
    show(m_job);
    select(itemOf(m_second, 2));
    RecordingDetailPane pane;
    m_controller->setJobItemDetailViewController(&pane);
    EXPECT_EQ(pane.jobItem, itemOf(m_second, 2));
    // The local pane ends with this test, so the controller gets the fixture's pane back and keeps
    // no pointer to a destroyed one.
    m_controller->setJobItemDetailViewController(&m_pane);
}

TEST_F(OutlineControllerTest, arrowsMoveBetweenJobItemsOnly)
{
    show(m_job);
    // The last item of the first section is the starting point, so the next row down belongs to a
    // section and has to be skipped.
    select(itemOf(m_first, 1));
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_EQ(m_controller->selectedJobItem(), itemOf(m_second, 0)) << "over the section row";
    QTest::keyClick(&view(), Qt::Key_Up);
    QTest::keyClick(&view(), Qt::Key_Up);
    // From the second section's first item, three steps up reach item 1 and then item 0 of the
    // first section. The third step finds only the section row above and does not move.
    QTest::keyClick(&view(), Qt::Key_Up);
    EXPECT_EQ(m_controller->selectedJobItem(), itemOf(m_first, 0)) << "never onto the first section";
}

} // namespace
} // namespace tessary::test
