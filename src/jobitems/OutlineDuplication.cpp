/*
 * Copies a section, job item or timing item to the position right after its source. The two
 * actions pick a row, duplicateRow resolves its id to an object, and one method per type does the
 * work. Each of those delivers queued changes, checks that index and owner still exist, writes the
 * copy in one transaction and then patches the outline through insertRow. The commit skips the
 * outline's own token for the changed list, so the patch has to follow it.
 */
#include "jobitems/OutlineDuplication.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlinePatching.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <QItemSelectionModel>

namespace tessary {

void OutlineDuplication::duplicateSelectedJobItemAction(bool withTimingData)
{
    duplicateRow(m_controller.selectedRow(), withTimingData);
}

void OutlineDuplication::contextMenuDuplicateAction(bool withTimingData)
{
    duplicateRow(m_controller.outlineView()->rightClickedRow(), withTimingData);
}

// The id is tried as a section, then a job item, then a timing item; an id that none of them finds
// does nothing. withTimingData has no bearing on a timing item.
void OutlineDuplication::duplicateRow(const QModelIndex& row, bool withTimingData)
{
    if (!row.isValid())
        return;
    const QString id = m_controller.model()->idAt(row);
    if (auto section = JobItemSection::objectWithID(id))
        duplicateSection(*section, withTimingData);
    else if (auto item = JobItem::objectWithID(id))
        duplicateJobItem(*item, withTimingData);
    else if (auto timing = JobTimingItem::objectWithID(id))
        duplicateTimingItem(*timing);
}

// Yields an invalid index when the parent's children are not loaded or the source is not among
// them; the copy is then stored but gets no row here. An invalid parent stands for the top level.
QModelIndex OutlineDuplication::insertRow(const QModelIndex& parent, const QString& sourceID, const QString& copyID)
{
    JobOutlineModel* model = m_controller.model();
    if (parent.isValid() && !model->isLoaded(parent))
        return {};
    const QStringList cached = model->childIDs(parent);
    // A row that is already there is reused, so the copy cannot appear twice.
    if (cached.contains(copyID))
        return model->index(static_cast<int>(cached.indexOf(copyID)), 0, parent);
    const int source = static_cast<int>(cached.indexOf(sourceID));
    if (source < 0)
        return {};
    // A source at row 2 puts its copy at row 3.
    model->insertIDs(parent, source + 1, {copyID});
    return model->index(source + 1, 0, parent);
}

void OutlineDuplication::duplicateSection(const JobItemSection& section, bool withTimingData)
{
    deliverPendingChanges();
    const std::optional<int> index = section.indexInJob();
    auto job = aliveOrNone(section.job());
    // All checks come before beginWrite, so an early return leaves no write transaction open.
    if (!index || !job)
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto copy = JobItemSection::create(*job, database, *index + 1);
    section.duplicate(*copy, database, withTimingData);
    copy->setTitle(copy->title() + JobItemsKeys::copySuffix);
    database.commitWrite(skipping(m_controller.sectionsToken()));
    // Top-level rows belong to the shown job, so a section of another job is copied without
    // touching the outline.
    if (job != m_controller.job())
        return;
    const QModelIndex row = insertRow({}, section.id(), copy->id());
    if (row.isValid())
        m_controller.revealRow(row);
}

void OutlineDuplication::duplicateJobItem(const JobItem& jobItem, bool withTimingData)
{
    deliverPendingChanges();
    const std::optional<int> index = jobItem.indexInSection();
    auto section = aliveOrNone(jobItem.section());
    if (!index || !section)
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto copy = JobItem::create(*section, database, *index + 1);
    jobItem.duplicate(*copy, database, withTimingData);
    copy->setTitle(copy->title() + JobItemsKeys::copySuffix);
    database.commitWrite(skipping(m_controller.jobItemsToken(section->id())));
    // The section's row is looked up after the commit, and a section without a row ends the work
    // with the copy stored.
    const QModelIndex parent = m_controller.model()->firstIndexOf(section->id());
    if (!parent.isValid())
        return;
    const QModelIndex row = insertRow(parent, jobItem.id(), copy->id());
    if (!row.isValid())
        return;
    m_controller.outlineView()->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_controller.revealRow(row);
}

void OutlineDuplication::duplicateTimingItem(const JobTimingItem& timingItem)
{
    deliverPendingChanges();
    const std::optional<int> index = timingItem.indexInJobItem();
    auto jobItem = aliveOrNone(timingItem.jobItem());
    if (!index || !jobItem)
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto copy = JobTimingItem::create(*jobItem, *index + 1, database);
    timingItem.copyValues(*copy);
    // Runs inside the same write, so the new timing item and the job item's values derived from it
    // are committed together.
    jobItem->updateFromTimingItems();
    database.commitWrite(skipping(m_controller.timingItemsToken(jobItem->id())));
    const QModelIndex parent = m_controller.model()->firstIndexOf(jobItem->id());
    if (!parent.isValid())
        return;
    const QModelIndex row = insertRow(parent, timingItem.id(), copy->id());
    if (row.isValid())
        m_controller.revealRow(row);
}

} // namespace tessary
