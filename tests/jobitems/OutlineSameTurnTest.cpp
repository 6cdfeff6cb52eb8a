#include "OutlineEditingTest.h"
#include "jobitems/OutlineDragAndDrop.h"
#include <QMimeData>

namespace tessary::test {
namespace {

// Each command runs right after another writer's commit of the same turn, whose change sets are
// still queued: its own patch must meet rows that hold that commit too.
class OutlineSameTurnTest : public OutlineEditingTest {
protected:
    void SetUp() override
    {
        OutlineEditingTest::SetUp();
        write([&] {
            m_other = addJob(*m_client);
            m_otherFirst = addFilledSection(*m_other, 2, 0);
        });
    }
    // Rows shift in every list the commands patch: a job item at the top of each section, the
    // first section's first job item trashed, a section at the end.
    void commitOutsideChanges()
    {
        write([&] {
            for (const auto& section : m_job->sections())
                JobItem::create(*section, *m_db, 0);
            itemOf(m_first, 1)->moveToTrash();
            addSection(*m_job);
        });
    }
    std::shared_ptr<Job> m_other;
    std::shared_ptr<JobItemSection> m_otherFirst;
};

TEST_F(OutlineSameTurnTest, commandsRightAfterAnotherCommitLeaveEveryRowAsItsList)
{
    using Kind = OutlineDragPayload::Kind;
    auto drop = [this](OutlineDragPayload payload, const std::shared_ptr<JobItemSection>& section, int child) {
        auto& dnd = *m_controller->dragAndDrop();
        if (auto target = dnd.validateDrop(payload, false, {section ? rowOf(section) : QModelIndex(), child}, {}))
            dnd.acceptDrop(payload, false, *target);
    };
    struct Case {
        const char* name;
        std::function<void()> before; // run and delivered before the outside commit
        std::function<void()> command;
    };
    const std::vector<Case> cases = {
        {"trashing a job item", {}, [&] { deletion().trashJobItem(itemOf(m_second, 2)); }},
        {"trashing a section", {}, [&] { deletion().trashSection(m_second); }},
        {"undoing a trash", [&] { deletion().trashJobItem(itemOf(m_second, 2)); }, [&] { m_undo.undo(); }},
        {"duplicating a job item", {}, [&] { m_controller->duplication().duplicateJobItem(*itemOf(m_second, 2), true); }},
        {"duplicating a section", {}, [&] { m_controller->duplication().duplicateSection(*m_second, true); }},
        {"adding a job item", {}, [&] { m_controller->newJobItemAction(nullptr); }},
        {"adding a section", {}, [&] { m_controller->insertSection(1); }},
        {"dropping job items", {},
         [&] { drop({{{Kind::JobItem, itemOf(m_second, 2)->id()}, {Kind::JobItem, itemOf(m_first, 0)->id()}}}, m_second, 1); }},
        {"dropping a section", {}, [&] { drop({{{Kind::Section, m_third->id()}}}, nullptr, 0); }},
        {"moving a job item to another job", {}, [&] { m_controller->moveOrCopyToJob(itemOf(m_second, 2)->id(), m_other, false); }},
        {"moving job items in", {},
         [&] {
             std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData({{Kind::JobItem, itemOf(m_otherFirst, 0)->id()}}));
             m_controller->moveOrCopyToJob(*data, m_job, false);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (i > 0) {
            TearDown();
            SetUp();
        }
        if (c.before) {
            c.before();
            MainQueue::drain();
        }
        commitOutsideChanges();
        c.command();
        expectRowsMatchLive();
    }
}

} // namespace
} // namespace tessary::test
