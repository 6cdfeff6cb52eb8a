/*
 * Puts the outline through a long random mix of model writes, expansions, job switches, reloads
 * and user commands, comparing its rows with the model along the way. run fills three jobs and
 * then draws one action per step; the checks rest on two rules. A write must leave the rows
 * untouched until the main queue is drained, and after a drain every open row must list exactly
 * its object's children. The random choices come from one generator, so a seed repeats a sequence
 * of choices, as long as the standard library's distributions stay the same.
 */
#include "OutlineTest.h"
#include "app/AppDelegate.h"
#include "jobitems/OutlineDeletion.h"
#include "jobitems/OutlineDragAndDrop.h"
#include "jobitems/OutlineDuplication.h"
#include "model/Preferences.h"
#include "platform/UndoManager.h"
#include <QMimeData>
#include <QPersistentModelIndex>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace tessary::test {
namespace {

// Outside writes of every kind, mixed with expanding, collapsing, job switches and reloads,
// delivered at random moments: the rows never run ahead of the deliveries, and after each
// delivery every open container shows exactly its list.
class OutlineRandomizedTest : public OutlineTest {
protected:
    using Tree = std::vector<std::pair<QString, QStringList>>; // each container's id and rows

    unsigned seed() const
    {
        // The variable is read as a decimal number; text that does not start with one gives seed
        // 0.
        if (const char* text = std::getenv("TESSARY_OUTLINE_SEED"))
            return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
        return std::random_device{}();
    }

    // Walks all rows, collapsed ones included, beginning with the invalid index that stands for
    // the root. The stack visits the last child first, which does not matter because snapshots are
    // compared only with each other.
    Tree snapshot() const
    {
        Tree tree;
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            tree.emplace_back(model().idAt(parent), model().childIDs(parent));
            for (int row = 0; row < model().rowCount(parent); ++row)
                pending.push_back(model().index(row, 0, parent));
        }
        return tree;
    }

    template <class T> std::shared_ptr<T> pick(const std::vector<std::shared_ptr<T>>& from)
    {
        // An empty list yields null and draws no number; without this test size() - 1 would wrap
        // around. Callers check for null except when picking from m_jobs, which holds three jobs
        // throughout a run.
        if (from.empty())
            return nullptr;
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
    }
    // Gives 0 to n - 1, and 0 for an empty range, so a caller that uses the result as an index
    // must know that the list is not empty.
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // chance(30) is true for the draws 0 to 29.
    bool chance(int percent) { return below(100) < percent; }

    // Covers all three jobs and not just the shown one, so writes also hit lists that have no rows
    // at the moment. The lists are read afresh on each call and thus include earlier changes of
    // the same write.
    std::vector<std::shared_ptr<JobItemSection>> allSections() const
    {
        std::vector<std::shared_ptr<JobItemSection>> all;
        for (const auto& job : m_jobs)
            for (const auto& section : job->sections())
                all.push_back(section);
        return all;
    }
    std::vector<std::shared_ptr<JobItem>> allItems() const
    {
        std::vector<std::shared_ptr<JobItem>> all;
        for (const auto& section : allSections())
            for (const auto& item : section->jobItems())
                all.push_back(item);
        return all;
    }
    std::vector<std::shared_ptr<JobTimingItem>> allTimings() const
    {
        std::vector<std::shared_ptr<JobTimingItem>> all;
        for (const auto& item : allItems())
            for (const auto& timing : item->timingItems())
                all.push_back(timing);
        return all;
    }

    // One change of the tree; inside a write.
    void randomChange()
    {
        // 0 stands for sections, 1 for job items, 2 for timing items. Restoring ignores it and
        // takes any trashed object.
        const int level = below(3);
        // Cases 1 and 2 share their code, so list changes come up in two draws out of six.
        switch (below(6)) {
        case 0: // insert
            if (level == 0) {
                auto job = pick(m_jobs);
                // One more than the count, so that the new section can also go to the very end.
                JobItemSection::create(*job, *m_db, below(job->sections().count() + 1));
            } else if (level == 1) {
                if (auto section = pick(allSections()))
                    JobItem::create(*section, *m_db, below(section->jobItems().count() + 1));
            } else if (auto item = pick(allItems()))
                addStretch(*item, at(8 + below(8)), 60.0 * below(90));
            break;
        case 1: // remove from the list, keeping the object
        case 2: // move within the list
        {
            auto moveOrRemove = [&](auto list) {
                if (list.isEmpty())
                    return;
                // The moved entry is still in the list, so both positions run from 0 to count - 1,
                // unlike an insertion.
                const int from = below(list.count());
                if (below(2) == 0)
                    list.removeAt(from);
                else
                    list.move(from, below(list.count()));
            };
            if (level == 0)
                moveOrRemove(pick(m_jobs)->sections());
            else if (level == 1) {
                if (auto section = pick(allSections()))
                    moveOrRemove(section->jobItems());
            } else if (auto item = pick(allItems()))
                moveOrRemove(item->timingItems());
            break;
        }
        case 3: // trash
            if (level == 0) {
                // Trashing a section takes its items out of play as well, so only three in ten of
                // these draws go through, which slows the emptying of the jobs. Deleting a section
                // below is held back in the same way.
                if (auto section = pick(allSections()); section && chance(30)) {
                    section->moveToTrash();
                    m_trashed.push_back(section);
                }
            } else if (level == 1) {
                if (auto item = pick(allItems())) {
                    item->moveToTrash();
                    m_trashed.push_back(item);
                }
            } else if (auto timing = pick(allTimings())) {
                timing->moveToTrash();
                m_trashed.push_back(timing);
            }
            break;
        case 4: // restore
            if (!m_trashed.empty()) {
                const size_t index = static_cast<size_t>(below(static_cast<int>(m_trashed.size())));
                auto trashed = m_trashed[index];
                m_trashed.erase(m_trashed.begin() + static_cast<long>(index));
                // An object may have been deleted for good since it was trashed, and an
                // invalidated one must not be touched. Its entry is dropped from m_trashed either
                // way.
                if (auto object = std::dynamic_pointer_cast<db::Object>(trashed); object && !object->isInvalidated())
                    trashed->restoreFromTrash();
            }
            break;
        case 5: // delete
            if (level == 0) {
                if (auto section = pick(allSections()); section && chance(30))
                    section->deleteFromDatabase(*m_db);
            } else if (level == 1) {
                if (auto item = pick(allItems()))
                    item->deleteFromDatabase(*m_db);
            } else if (auto timing = pick(allTimings()))
                timing->deleteFromDatabase(*m_db);
            break;
        }
    }

    // Rows whose ancestors are all expanded.
    void checkAfterDrain()
    {
        // With no job shown the outline must have no ids at the root.
        auto shown = m_controller->job();
        ASSERT_EQ(rootIDs(), shown ? idsOf(shown->sections()) : QStringList());
        const QModelIndex first = model().firstSection();
        if (first.isValid() && JobItemSection::objectWithID(model().idAt(first))) {
            ASSERT_TRUE(view().isExpanded(first)) << "the first section is always open";
        }
        // The last root row is not a section, so the loop stops one short; written as s + 1, it
        // also copes with a model without rows.
        for (int s = 0; s + 1 < model().rowCount(); ++s) {
            const QModelIndex sectionRow = model().index(s, 0);
            if (!view().isExpanded(sectionRow))
                continue;
            auto section = JobItemSection::objectWithID(model().idAt(sectionRow));
            // An open row whose object can no longer be found fails here, as its removal should
            // have been delivered.
            ASSERT_TRUE(section);
            ASSERT_EQ(model().childIDs(sectionRow), idsOf(section->jobItems())) << "section " << s;
            for (int i = 0; i < model().rowCount(sectionRow); ++i) {
                const QModelIndex itemRow = model().index(i, 0, sectionRow);
                if (!view().isExpanded(itemRow))
                    continue;
                auto item = JobItem::objectWithID(model().idAt(itemRow));
                ASSERT_TRUE(item);
                ASSERT_EQ(model().childIDs(itemRow), idsOf(item->timingItems())) << "item " << i;
            }
        }
        // A persistent index that survived the delivery must still point to the same object. This
        // catches rows that were inserted, removed or moved without the model announcing it
        // properly. Indexes of removed rows turn invalid and are passed over.
        for (const auto& [index, id] : m_watched)
            if (index.isValid()) {
                ASSERT_EQ(model().idAt(index), id);
            }
    }

    template <class List> static QStringList idsOf(const List& list)
    {
        QStringList ids;
        for (const auto& item : list)
            ids << item->id();
        return ids;
    }

    // Meant to be called right before a drain, so that the indexes live through the delivery. They
    // stay in m_watched until the next call, so the checks after later commands test them too.
    void watchSomeRows()
    {
        m_watched.clear();
        for (int i = 0; i < 6; ++i) {
            QModelIndex row = model().index(below(model().rowCount()), 0);
            // Goes down a level with a chance of 60 percent each time, so sections, job items and
            // timing items all get watched, whether or not they are expanded.
            while (row.isValid() && model().rowCount(row) > 0 && chance(60))
                row = model().index(below(model().rowCount(row)), 0, row);
            if (row.isValid())
                m_watched.emplace_back(QPersistentModelIndex(row), model().idAt(row));
        }
    }

    // Returns a section row or, half of the time when that section is open and has rows, one of
    // its job items. In a model without rows the index is invalid.
    QModelIndex randomContainerRow()
    {
        QModelIndex row = model().index(below(std::max(1, model().rowCount() - 1)), 0);
        if (row.isValid() && view().isExpanded(row) && model().rowCount(row) > 0 && chance(50))
            row = model().index(below(model().rowCount(row)), 0, row);
        return row;
    }

    // The outline's own commands on its rows: drops, moves and copies, deletions with undo and
    // redo, duplicates and additions.
    int randomEdit(UndoManager& undo)
    {
        auto shown = m_controller->job();
        if (!shown)
            return -1;
        auto sections = shown->sections().toVector();
        std::vector<std::shared_ptr<JobItem>> items;
        for (const auto& section : sections)
            for (const auto& item : section->jobItems())
                items.push_back(item);
        auto& dnd = *m_controller->dragAndDrop();
        const int edit = below(9);
        switch (edit) {
        case 0:
        case 1: {
            OutlineDragPayload payload;
            // The bound is drawn again before every round: the second takes place for two draws in
            // three, the third for one in three, and there is no fourth. Storing the bound would
            // change what a given seed does. The same item can be picked more than once.
            for (int i = 0; i < 1 + below(3); ++i)
                if (auto item = pick(items))
                    payload.rows.push_back({OutlineDragPayload::Kind::JobItem, item->id()});
            auto section = pick(sections);
            // A section created by an undelivered write has no row yet and so cannot be a drop
            // target.
            if (!section || payload.isEmpty() || !model().firstIndexOf(section->id()).isValid())
                return edit;
            OutlineDragAndDrop::Target target{model().firstIndexOf(section->id()), below(section->jobItems().count() + 1)};
            // Validation may refuse the drop; only the place it returns is handed on to
            // acceptDrop.
            if (auto place = dnd.validateDrop(payload, chance(30), target, {}))
                dnd.acceptDrop(payload, chance(30), *place);
            return edit;
        }
        case 2: {
            OutlineDragPayload payload;
            if (auto section = pick(sections))
                payload.rows.push_back({OutlineDragPayload::Kind::Section, section->id()});
            // The invalid parent index means the root, so the section is dropped between the
            // others, at 0 up to their count.
            if (auto place = dnd.validateDrop(payload, false, {{}, below(static_cast<int>(sections.size()) + 1)}, {}))
                dnd.acceptDrop(payload, false, *place);
            return edit;
        }
        case 3:
            if (auto item = pick(items))
                m_controller->deletion().trashJobItem(item);
            return edit;
        case 4:
            // Picked from every job, so the deleted timing item may have no row in the shown
            // outline.
            if (auto timing = pick(allTimings()))
                m_controller->deletion().deleteTimingItem(timing);
            return edit;
        case 5:
            // Tried whether or not there is a step to take back. Outside writes may have changed
            // or deleted the objects of that step in the meantime.
            if (chance(50))
                undo.undo();
            else
                undo.redo();
            return edit;
        case 6:
            if (auto item = pick(items))
                m_controller->duplication().duplicateJobItem(*item, chance(50));
            return edit;
        case 7: {
            // Several job items or sections at once, as a drop on a sidebar job row hands them.
            std::vector<OutlineDragPayload::Row> rows;
            for (int i = 0; i < 1 + below(3); ++i)
                if (chance(75)) {
                    // Rows come from any job, and a section can travel together with one of its
                    // own job items. The target below is any of the three jobs, perhaps the one
                    // the rows are already in.
                    if (auto item = pick(allItems()))
                        rows.push_back({OutlineDragPayload::Kind::JobItem, item->id()});
                } else if (auto section = pick(allSections())) {
                    rows.push_back({OutlineDragPayload::Kind::Section, section->id()});
                }
            // The mime data is owned here, as the call below only borrows it.
            const std::unique_ptr<QMimeData> data(OutlineDragPayload::mimeData(rows));
            m_controller->moveOrCopyToJob(*data, pick(m_jobs), chance(50));
            return edit;
        }
        default:
            if (chance(50))
                m_controller->newJobItemAction(nullptr);
            else
                m_controller->insertSection(below(static_cast<int>(sections.size()) + 1));
            return edit;
        }
    }

    void run(unsigned seed);

    std::mt19937 m_random;
    std::vector<std::shared_ptr<Job>> m_jobs;
    // Filled only by randomChange; what the outline's own commands put in the trash comes back
    // through undo instead.
    std::vector<std::shared_ptr<Trashable>> m_trashed;
    // Each index is paired with the id its row had when it was picked.
    std::vector<std::pair<QPersistentModelIndex, QString>> m_watched;
};

void OutlineRandomizedTest::run(unsigned seed)
{
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    m_random.seed(seed);
    write([&] {
        // The fixture's job comes first and is the one shown at the start.
        m_jobs = {m_job, addJob(*m_client), addJob(*m_client)};
        for (const auto& job : m_jobs)
            for (int s = 0; s < 3; ++s)
                addFilledSection(*job, 3, 2);
    });
    show(m_jobs[0]);
    AppDelegate delegate;
    UndoManager undo;
    delegate.setUndoManagerForTesting(&undo);
    // Both warnings are turned off because this fixture installs nothing that would answer an
    // alert.
    Preferences::setDeleteJobSectionWarning(false);
    Preferences::setDeleteJobItemWarning(false);

    // Writes pile up undelivered over several steps until a command or a plain delivery drains the
    // queue, so one delivery can carry many changes, as well as job switches in between.
    for (int step = 0; step < 2500; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Out of 100 draws, 45 write (0 to 44), 20 expand or collapse (45 to 64), 3 switch jobs, 3
        // reload, 9 run a command (71 to 79) and 20 only deliver (80 to 99).
        const int action = below(100);
        if (action < 45) {
            const Tree before = snapshot();
            const int changes = 1 + below(3);
            write([&] {
                for (int i = 0; i < changes; ++i)
                    randomChange();
            });
            ASSERT_EQ(snapshot(), before) << "the rows changed before the delivery";
        } else if (action < 65) {
            // The row may belong to an object that an undelivered write has already trashed or
            // deleted, and expanding it has to cope with that.
            m_controller->setExpanded(chance(55), randomContainerRow());
        } else if (action < 68) {
            show(pick(m_jobs));
        } else if (action < 71) {
            m_controller->reloadOutline();
        } else if (action < 80) {
            // Other writers commit in the same turn right before the command, whose own patch
            // must still meet the rows once everything is delivered.
            if (chance(70)) {
                const int changes = 1 + below(3);
                write([&] {
                    for (int i = 0; i < changes; ++i)
                        randomChange();
                });
            }
            const int edit = randomEdit(undo);
            SCOPED_TRACE(testing::Message() << "edit " << edit);
            MainQueue::drain();
            checkAfterDrain();
            // An ASSERT in checkAfterDrain leaves only that function, so the run has to stop
            // itself here, before later steps bury the first failure under others.
            if (HasFatalFailure() || HasFailure())
                return;
        } else {
            watchSomeRows();
            MainQueue::drain();
            checkAfterDrain();
            if (HasFatalFailure())
                return;
        }
    }
    // The last steps may have left writes undelivered, so the run ends with one more delivery and
    // check.
    MainQueue::drain();
    checkAfterDrain();
}

TEST_F(OutlineRandomizedTest, rowsFollowEveryDeliveryAndNeverRunAhead)
{
    const unsigned seed = this->seed();
    // Printed before the run starts, so that the seed is known even if the process crashes.
    std::printf("outline randomized seed %u (set TESSARY_OUTLINE_SEED to repeat)\n", seed);
    run(seed);
}

// A run that once failed, kept so that it runs every time: a drop's removal under an open row
// while a layout was still owed left the removed row laid out, and the next drop read it freed.
TEST_F(OutlineRandomizedTest, aRunThatOnceFailed)
{
    // The seed stands for this run only while the draws keep their number, order and ranges.
    // Adding or removing one in run or its helpers makes it a different sequence that may no
    // longer reach the case described above.
    run(1116857329u);
}

} // namespace
} // namespace tessary::test
