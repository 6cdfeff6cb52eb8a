/*
 * Moves and copies job items and sections between the shown job and a second one, and checks who
 * may go, where they land and what the outline then shows. Permission is asked of OutlineTransfer
 * for a single id and of the controller for drag data; the transfers themselves go through the
 * controller's moveOrCopyToJob(), whose last argument is true for a copy. After a transfer the
 * tests compare the jobs' own lists first, then the selection, expansion and rows.
 */
#include "OutlineEditingTest.h"
#include "jobitems/OutlineTransfer.h"
#include <QMimeData>
#include <QUuid>

namespace tessary::test {
namespace {

class OutlineTransferTest : public OutlineEditingTest {
protected:
    void SetUp() override
    {
        OutlineEditingTest::SetUp();
        // The second job has two sections because a first section may not leave its job:
        // m_otherSecond can be transferred, m_otherFirst is where arriving job items land.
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
    // The last two columns are the answers for a move and for a copy. Being first in its job,
    // being in the target already and a folder as target each rule out both.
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
    // Locking the source job forbids only the move, which would take the item out of it; the copy
    // leaves that job as it is.
    write([&] { m_job->setLocked(true); });
    EXPECT_FALSE(OutlineTransfer::canMoveOrCopyToJob(itemOf(m_second, 0)->id(), *m_other, false));
    EXPECT_TRUE(OutlineTransfer::canMoveOrCopyToJob(itemOf(m_second, 0)->id(), *m_other, true));
}

TEST_F(OutlineTransferTest, itemsLeaveTheShownJobForTheTopOfTheOthersFirstSection)
{
    // The item in the middle of three goes, so two stay and the selection falls to index 0, the
    // item above it.
    const auto moved = itemOf(m_second, 1);
    select(moved);
    m_controller->moveOrCopyToJob(moved->id(), m_other, false);
    EXPECT_EQ(m_otherFirst->jobItems().at(0), moved);
    EXPECT_EQ(m_second->jobItems().count(), 2);
    EXPECT_EQ(selected(), itemOf(m_second, 0));
    expectRowsMatchLive();

    // The copy is a separate object, so it is recognised by its title, and the source section
    // still counts two items.
    const auto copied = itemOf(m_second, 0);
    m_controller->moveOrCopyToJob(copied->id(), m_other, true);
    EXPECT_EQ(m_otherFirst->jobItems().at(0)->title(), copied->title());
    EXPECT_EQ(m_second->jobItems().count(), 2);
    expectRowsMatchLive();
}

TEST_F(OutlineTransferTest, objectsComingIntoTheShownJobAppearInPlace)
{
    const auto item = itemOf(m_otherSecond, 0);
    // No position is given: a job item goes to index 0 of the target's first section, even though
    // it came from a second section.
    m_controller->moveOrCopyToJob(item->id(), m_job, false);
    EXPECT_EQ(itemOf(m_first, 0), item);
    EXPECT_EQ(selected(), item);
    EXPECT_TRUE(m_controller->dragWasDroppedInShownJob());
    expectRowsMatchLive();

    // A section arrives at index 1, behind the first one, which keeps its place. It is empty by
    // now, as its only item moved out above.
    m_controller->moveOrCopyToJob(m_otherSecond->id(), m_job, false);
    EXPECT_EQ(m_job->sections().at(1), m_otherSecond);
    EXPECT_TRUE(isExpanded(m_otherSecond));
    expectRowsMatchLive();
}

TEST_F(OutlineTransferTest, aJobItemIntoAShownJobWithoutSectionsGetsAnExpandedFirstSection)
{
    std::shared_ptr<Job> empty;
    write([&] { empty = addJob(*m_client); });
    // Replaces m_job in the outline, so the transfer below goes into the job on show and has to
    // open the section it creates.
    show(empty);
    const auto item = itemOf(m_otherSecond, 0);
    m_controller->moveOrCopyToJob(item->id(), empty, true);
    // The new section reaches the rows through the sections' observation, which opens it as first.
    MainQueue::drain();
    // Asserted rather than expected, because the lines below read section 0.
    ASSERT_EQ(empty->sections().count(), 1);
    EXPECT_TRUE(isExpanded(empty->sections().at(0)));
    EXPECT_EQ(childIDs(empty->sections().at(0)), QStringList{empty->sections().at(0)->jobItems().at(0)->id()});
}

// A drop on a sidebar job row hands over the whole drag: every object arrives, in dragged order.
TEST_F(OutlineTransferTest, everyDraggedObjectArrivesInDraggedOrder)
{
    using Kind = OutlineDragPayload::Kind;
    // Asks for permission before it transfers, as a drop would, and compares the rows after each
    // step. The steps build on each other, so their order matters.
    auto transfer = [&](std::vector<OutlineDragPayload::Row> rows, const std::shared_ptr<Job>& target, bool copy) {
        const std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData(rows));
        EXPECT_TRUE(m_controller->canMoveOrCopyToJob(*data, *target, copy));
        m_controller->moveOrCopyToJob(*data, target, copy);
        expectRowsMatchLive();
    };
    // Out of the shown job, one listed twice, and the selection goes to the nearest item left above.
    const auto a = itemOf(m_second, 2), b = itemOf(m_first, 0), c = itemOf(m_second, 1);
    // The objects are held by pointer from here on, since their indexes change as soon as the
    // first of them leaves.
    select(c);
    transfer({{Kind::JobItem, a->id()}, {Kind::JobItem, b->id()}, {Kind::JobItem, a->id()}, {Kind::JobItem, c->id()}},
             m_other, false);
    // The drag lists a, b, a, c. The second a adds nothing, and the three stand in dragged order
    // above the item that was there, now at index 3; inserting each at the top in turn would give
    // c, b, a.
    EXPECT_EQ(m_otherFirst->jobItems().toVector(), (std::vector<std::shared_ptr<JobItem>>{a, b, c, itemOf(m_otherFirst, 3)}));
    EXPECT_EQ(m_second->jobItems().count(), 1);
    EXPECT_EQ(selected(), itemOf(m_second, 0));

    // Copies into the shown job land on top of its first section; the first of them is selected.
    transfer({{Kind::JobItem, b->id()}, {Kind::JobItem, a->id()}}, m_job, true);
    EXPECT_EQ(itemOf(m_first, 0)->title(), b->title());
    EXPECT_EQ(itemOf(m_first, 1)->title(), a->title());
    EXPECT_EQ(selected(), itemOf(m_first, 0));
    EXPECT_TRUE(m_controller->dragWasDroppedInShownJob());

    // With both kinds dragged the job items go, the kind the drag was answered for.
    const auto d = itemOf(m_third, 0);
    // The section is listed first, yet only d moves: the count of three shows that m_second
    // stayed.
    transfer({{Kind::Section, m_second->id()}, {Kind::JobItem, d->id()}}, m_other, false);
    EXPECT_EQ(itemOf(m_otherFirst, 0), d);
    EXPECT_EQ(m_job->sections().count(), 3);

    // Sections go after the first one, and a first section stays home while the others go.
    transfer({{Kind::Section, m_third->id()}, {Kind::Section, m_first->id()}, {Kind::Section, m_second->id()}}, m_other,
             false);
    // Dragged as third, first, second: m_first is passed over without stopping the rest, and the
    // other two land between the sections already there.
    EXPECT_EQ(m_other->sections().toVector(),
              (std::vector<std::shared_ptr<JobItemSection>>{m_otherFirst, m_third, m_second, m_otherSecond}));
    EXPECT_EQ(m_job->sections().toVector(), std::vector<std::shared_ptr<JobItemSection>>{m_first});

    // In m_other these two now stand as third, second. The copies come out as second, third, so
    // the order of the drag decides and not that of the source job.
    transfer({{Kind::Section, m_second->id()}, {Kind::Section, m_third->id()}}, m_job, true);
    ASSERT_EQ(m_job->sections().count(), 3);
    EXPECT_EQ(m_job->sections().at(1)->title(), m_second->title());
    EXPECT_EQ(m_job->sections().at(2)->title(), m_third->title());
    EXPECT_TRUE(isExpanded(m_job->sections().at(1)));
}

TEST_F(OutlineTransferTest, theFirstDraggedObjectAnswersForTheDrag)
{
    using Kind = OutlineDragPayload::Kind;
    struct Case {
        const char* name;
        std::vector<OutlineDragPayload::Row> rows;
        bool allowed;
    };
    // In the second case the section comes first in the list, but a job item anywhere in the drag
    // answers before a section does. The random id matches no object, and an empty drag is
    // refused.
    const std::vector<Case> cases = {
        {"a first section", {{Kind::Section, m_first->id()}, {Kind::Section, m_second->id()}}, false},
        {"a job item before the first section", {{Kind::Section, m_first->id()}, {Kind::JobItem, itemOf(m_second, 0)->id()}}, true},
        {"an unknown id", {{Kind::JobItem, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData(c.rows));
        EXPECT_EQ(m_controller->canMoveOrCopyToJob(*data, *m_other, false), c.allowed);
    }
    QMimeData foreign;
    // The format is there but its bytes are no id. The transfer is called in spite of the refusal,
    // to show that it leaves the target with the one item from SetUp().
    foreign.setData(QStringLiteral("com.corvane.tessary.jobItem"), "not an id");
    EXPECT_FALSE(m_controller->canMoveOrCopyToJob(foreign, *m_other, true));
    m_controller->moveOrCopyToJob(foreign, m_other, true);
    EXPECT_EQ(m_otherFirst->jobItems().count(), 1);
}

} // namespace
} // namespace tessary::test
