/*
 * Duplicates rows of each kind and checks where the copy lands, what it is called and what it
 * carries. Job items are copied through the controller's actions on the selected row, sections and
 * timing items through the duplication object after a right-click, so the row must be picked
 * before the command runs. Each test ends its edits by comparing the rows with the model's lists.
 */
#include "OutlineEditingTest.h"

namespace tessary::test {
namespace {

using OutlineDuplicationTest = OutlineEditingTest;

TEST_F(OutlineDuplicationTest, aJobItemCopyGoesBelowItsSourceSelectedWithOrWithoutTimingData)
{
    for (bool withTimingData : {true, false}) {
        SCOPED_TRACE(withTimingData);
        auto source = itemOf(m_first, 1);
        select(source);
        if (withTimingData)
            m_controller->duplicateSelectedJobItemAction(nullptr);
        else
            m_controller->duplicateSelectedJobItemWithoutTimingDataAction(nullptr);
        auto copy = itemOf(m_first, 2);
        EXPECT_EQ(copy->title(), source->title() + " Copy");
        EXPECT_EQ(copy->timingItems().count(), withTimingData ? 2 : 0);
        EXPECT_EQ(copy->duration(), withTimingData ? source->duration() : 0.0);
        EXPECT_EQ(copy->startDate(), source->startDate());
        EXPECT_EQ(selected(), copy);
        expectRowsMatchLive();
        // Trashing the copy brings the section back to two items, so the second pass finds its own
        // copy at index 2 again.
        write([&] { copy->moveToTrash(); });
        expectRowsMatchLive();
    }
    // Neither the duplicate commands nor the direct trashing above leaves a step on the undo
    // manager.
    EXPECT_FALSE(m_undo.canUndo());
}

TEST_F(OutlineDuplicationTest, aSectionCopyHoldsItsItemsUnderTheirOwnTitlesAndStaysCollapsed)
{
    write([&] { m_second->setTitle("Design"); });
    rightClick(m_second);
    m_controller->duplication().contextMenuDuplicateAction(true);
    // The source is at index 1 of three sections, so its copy takes index 2 and the third section
    // moves to 3.
    auto copy = m_job->sections().at(2);
    EXPECT_EQ(copy->title(), "Design Copy");
    ASSERT_EQ(copy->jobItems().count(), 3);
    EXPECT_EQ(copy->jobItems().at(0)->title(), itemOf(m_second, 0)->title());
    EXPECT_EQ(copy->jobItems().at(0)->timingItems().count(), 1);
    EXPECT_FALSE(isExpanded(copy));
    expectRowsMatchLive();
}

TEST_F(OutlineDuplicationTest, aTimingItemIsCopiedWholeAndItsJobItemCoversIt)
{
    auto item = itemOf(m_first, 0);
    m_controller->setExpanded(true, rowOf(item));
    MainQueue::drain();
    const double before = item->duration();
    rightClick(item->timingItems().at(1));
    m_controller->duplication().contextMenuDuplicateAction(false);
    ASSERT_EQ(item->timingItems().count(), 3);
    // The copy starts when its source does, yet the job item grows by the copy's full duration:
    // overlapping timing items are summed, not merged.
    EXPECT_EQ(item->duration(), before + item->timingItems().at(1)->duration());
    EXPECT_EQ(item->timingItems().at(2)->startDate(), item->timingItems().at(1)->startDate());
    expectRowsMatchLive();
}

} // namespace
} // namespace tessary::test
