/*
 * Adds job items and sections through the controller and its insertion object and checks the index
 * each one gets. The main command appends to the last section whatever is selected, while the
 * context commands place the new row relative to the last right-click. New sections, and sections
 * that receive an item, must end up expanded.
 */
#include "OutlineEditingTest.h"

namespace tessary::test {
namespace {

using OutlineInsertionTest = OutlineEditingTest;

TEST_F(OutlineInsertionTest, theNewJobItemCommandAppendsToTheLastSectionAndSelectsTheItem)
{
    // The selection is put in the first section to show that it has no say in where the item goes.
    select(itemOf(m_first, 0));
    m_controller->newJobItemAction(nullptr);
    ASSERT_EQ(m_third->jobItems().count(), 2);
    auto added = itemOf(m_third, 1);
    EXPECT_EQ(added->title(), "New Job Item");
    EXPECT_EQ(selected(), added);
    expectRowsMatchLive();
}

TEST_F(OutlineInsertionTest, contextNewJobItemGoesNextToTheRightClickedRow)
{
    // The row and section are functions because the cases share one job: each is looked up when
    // its turn comes, after earlier cases have added items. An index of -1 stands for the end of
    // the section.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BaseObject>()> clicked;
        std::function<std::shared_ptr<JobItemSection>()> section;
        int index;
    };
    const std::vector<Case> cases = {
        {"job item", [&] { return itemOf(m_second, 0); }, [&] { return m_second; }, 1},
        {"timing row", [&] { return itemOf(m_first, 1)->timingItems().at(0); }, [&] { return m_first; }, 2},
        {"section row", [&] { return m_second; }, [&] { return m_second; }, 0},
        {"below the rows", [] { return nullptr; }, [&] { return m_third; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clicked = c.clicked();
        // Only a timing item is found by this lookup. Its job item is expanded first, as the
        // timing row must be on screen to be clicked.
        if (clicked && JobTimingItem::objectWithID(clicked->id()))
            m_controller->setExpanded(true, rowOf(itemOf(m_first, 1)));
        rightClick(clicked);
        auto section = c.section();
        const int before = section->jobItems().count();
        m_controller->insertion().contextNewJobItemAction();
        ASSERT_EQ(section->jobItems().count(), before + 1);
        // Below the rows, the third section holds one item, so before is 1 and the new item is
        // expected at index 1.
        const int index = c.index < 0 ? before : c.index;
        EXPECT_EQ(selected(), itemOf(section, index));
        expectRowsMatchLive();
    }
}

TEST_F(OutlineInsertionTest, newSectionsGoAfterTheRightClickedSectionOrLastAndAreExpanded)
{
    // Clicking a job item counts as clicking its section: the new section follows the first one,
    // at index 1.
    rightClick(itemOf(m_first, 1));
    m_controller->insertion().contextNewJobItemSectionAction();
    ASSERT_EQ(m_job->sections().count(), 4);
    auto added = m_job->sections().at(1);
    EXPECT_EQ(added->title(), "New Section");
    EXPECT_TRUE(isExpanded(added));

    rightClick(nullptr);
    m_controller->insertion().contextNewJobItemSectionAction();
    // Four sections existed before this command, so the last place is index 4.
    EXPECT_EQ(m_job->sections().at(4)->title(), "New Section");
    expectRowsMatchLive();
}

TEST_F(OutlineInsertionTest, aJobWithoutSectionsGetsNoJobItemButItsFirstSectionExpanded)
{
    std::shared_ptr<Job> empty;
    write([&] { empty = addJob(*m_client); });
    show(empty);
    // With no section to hold it, the command adds nothing and does not create a section on its
    // own.
    m_controller->newJobItemAction(nullptr);
    EXPECT_EQ(empty->sections().count(), 0);

    m_controller->insertSection(0);
    ASSERT_EQ(empty->sections().count(), 1);
    EXPECT_TRUE(isExpanded(empty->sections().at(0)));
    m_controller->newJobItemAction(nullptr);
    EXPECT_EQ(empty->sections().at(0)->jobItems().count(), 1);
    // The row is expected as soon as the command returns, as the test does not drain the queue
    // first.
    EXPECT_EQ(childIDs(empty->sections().at(0)), QStringList{empty->sections().at(0)->jobItems().at(0)->id()});
}

TEST_F(OutlineInsertionTest, aJobItemAddedToACollapsedSectionOpensItOnce)
{
    m_controller->setExpanded(false, rowOf(m_second));
    rightClick(m_second);
    m_controller->insertion().contextNewJobItemAction();
    EXPECT_TRUE(isExpanded(m_second));
    EXPECT_EQ(m_second->jobItems().count(), 4);
    expectRowsMatchLive();
    // Three items plus one make four rows; a fifth would mean that opening the section and
    // inserting the item had both added the row.
    EXPECT_EQ(childIDs(m_second).size(), 4);
}

} // namespace
} // namespace tessary::test
