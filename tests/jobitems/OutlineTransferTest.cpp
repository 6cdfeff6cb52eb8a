#include "OutlineEditingTest.h"
#include "jobitems/OutlineTransfer.h"

namespace tessary::test {
namespace {

class OutlineTransferTest : public OutlineEditingTest {
protected:
    void SetUp() override
    {
        OutlineEditingTest::SetUp();
        write([&] {
            m_other = addJob(*m_client);
            m_otherFirst = addFilledSection(*m_other, 1, 0);
            m_otherSecond = addFilledSection(*m_other, 1, 1);
        });
    }
    std::shared_ptr<Job> m_other;
    std::shared_ptr<JobItemSection> m_otherFirst, m_otherSecond;
};

TEST_F(OutlineTransferTest, permissionFollowsBothJobsAndKeepsFirstSectionsHome)
{
    std::shared_ptr<Job> folder;
    write([&] {
        folder = addFolder(*m_client);
    });
    struct Case {
        const char* name;
        std::function<QString()> id;
        std::function<std::shared_ptr<Job>()> target;
        bool move, copy;
    };
    const std::vector<Case> cases = {
        {"job item", [&] { return itemOf(m_second, 0)->id(); }, [&] { return m_other; }, true, true},
        {"second section", [&] { return m_second->id(); }, [&] { return m_other; }, true, true},
        {"first section", [&] { return m_first->id(); }, [&] { return m_other; }, false, false},
        {"its own job", [&] { return itemOf(m_second, 0)->id(); }, [&] { return m_job; }, false, false},
        {"a folder", [&] { return itemOf(m_second, 0)->id(); }, [&] { return folder; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutlineTransfer::canMoveOrCopyToJob(c.id(), *c.target(), false), c.move);
        EXPECT_EQ(OutlineTransfer::canMoveOrCopyToJob(c.id(), *c.target(), true), c.copy);
    }
    write([&] { m_job->setLocked(true); });
    EXPECT_FALSE(OutlineTransfer::canMoveOrCopyToJob(itemOf(m_second, 0)->id(), *m_other, false));
    EXPECT_TRUE(OutlineTransfer::canMoveOrCopyToJob(itemOf(m_second, 0)->id(), *m_other, true));
}

TEST_F(OutlineTransferTest, itemsLeaveTheShownJobForTheTopOfTheOthersFirstSection)
{
    const auto moved = itemOf(m_second, 1);
    select(moved);
    m_controller->moveOrCopyToJob(moved->id(), m_other, false);
    EXPECT_EQ(m_otherFirst->jobItems().at(0), moved);
    EXPECT_EQ(m_second->jobItems().count(), 2);
    EXPECT_EQ(selected(), itemOf(m_second, 0));
    expectRowsMatchLive();

    const auto copied = itemOf(m_second, 0);
    m_controller->moveOrCopyToJob(copied->id(), m_other, true);
    EXPECT_EQ(m_otherFirst->jobItems().at(0)->title(), copied->title());
    EXPECT_EQ(m_second->jobItems().count(), 2);
    expectRowsMatchLive();
}

TEST_F(OutlineTransferTest, objectsComingIntoTheShownJobAppearInPlace)
{
    const auto item = itemOf(m_otherSecond, 0);
    m_controller->moveOrCopyToJob(item->id(), m_job, false);
    EXPECT_EQ(itemOf(m_first, 0), item);
    EXPECT_EQ(selected(), item);
    EXPECT_TRUE(m_controller->dragWasDroppedInShownJob());
    expectRowsMatchLive();

    m_controller->moveOrCopyToJob(m_otherSecond->id(), m_job, false);
    EXPECT_EQ(m_job->sections().at(1), m_otherSecond);
    EXPECT_TRUE(isExpanded(m_otherSecond));
    expectRowsMatchLive();
}

TEST_F(OutlineTransferTest, aJobItemIntoAShownJobWithoutSectionsGetsAnExpandedFirstSection)
{
    std::shared_ptr<Job> empty;
    write([&] { empty = addJob(*m_client); });
    show(empty);
    const auto item = itemOf(m_otherSecond, 0);
    m_controller->moveOrCopyToJob(item->id(), empty, true);
    // The new section reaches the rows through the sections' observation, which opens it as first.
    MainQueue::drain();
    ASSERT_EQ(empty->sections().count(), 1);
    EXPECT_TRUE(isExpanded(empty->sections().at(0)));
    EXPECT_EQ(childIDs(empty->sections().at(0)), QStringList{empty->sections().at(0)->jobItems().at(0)->id()});
}

} // namespace
} // namespace tessary::test
