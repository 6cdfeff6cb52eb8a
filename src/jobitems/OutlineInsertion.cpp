/*
 * Creates sections and job items at a given index and brings their rows on screen with the title
 * open for editing. The menu actions only work out the index, from the right-clicked row or the
 * end of a list, and hand over to insertSection or insertJobItem. Both deliver queued changes
 * first, commit without the outline's own token, and then add the row by hand if the model lacks
 * it.
 */
#include "jobitems/OutlineInsertion.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlinePatching.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include <QApplication>
#include <QTextStream>

namespace tessary {

namespace {
void reportNoSection()
{
    QTextStream(stdout) << JobItemsKeys::noSectionForJobItem << Qt::endl;
    QApplication::beep();
}
} // namespace

QModelIndex OutlineInsertion::rightClickedRow() const { return m_controller.outlineView()->rightClickedRow(); }

// Editing starts only in a visible view that belongs to a window; otherwise the new object simply
// keeps the title it was created with.
void OutlineInsertion::editTitle(const QModelIndex& row)
{
    JobOutlineView* view = m_controller.outlineView();
    if (row.isValid() && view->window() && view->isVisible())
        view->beginEditing(row, JobOutlineDelegate::Field::Title);
}

void OutlineInsertion::insertSection(int index)
{
    deliverPendingChanges();
    auto job = aliveOrNone(m_controller.job());
    if (!job)
        return;
    JobOutlineModel* model = m_controller.model();
    const db::TokenList skipped = skipping(m_controller.sectionsToken());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto section = JobItemSection::create(*job, database, index);
    database.commitWrite(skipped);
    // With no valid token to skip, the commit holds back nothing and the row may already be there,
    // hence the test before patching.
    if (!model->childIDs({}).contains(section->id())) {
        // The index is read back from the live list; the requested one serves only if the section
        // reports none.
        const int live = section->indexInJob().value_or(index);
        model->insertIDs({}, cachedRowFor(*model, {}, objectIDs(job->sections()), live), {section->id()});
    }
    const QModelIndex row = model->firstIndexOf(section->id());
    if (!row.isValid())
        return;
    m_controller.setItemExpanded(row, true);
    m_controller.revealRow(row);
    editTitle(row);
}

void OutlineInsertion::insertJobItem(JobItemSection& section, int index)
{
    deliverPendingChanges();
    JobOutlineModel* model = m_controller.model();
    const QModelIndex sectionRow = model->firstIndexOf(section.id());
    // Expanding comes before the write, since the patch below adds a row only under a section
    // whose children are loaded.
    m_controller.setExpanded(true, sectionRow);
    const db::TokenList skipped = skipping(m_controller.jobItemsToken(section.id()));
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto item = JobItem::create(section, database, index);
    database.commitWrite(skipped);
    // Looked up again because a QModelIndex must not be kept across changes to the model.
    const QModelIndex parent = model->firstIndexOf(section.id());
    if (parent.isValid() && model->isLoaded(parent) && !model->childIDs(parent).contains(item->id())) {
        const int live = item->indexInSection().value_or(index);
        model->insertIDs(parent, cachedRowFor(*model, parent, objectIDs(section.jobItems()), live), {item->id()});
    }
    const QModelIndex row = model->firstIndexOf(item->id());
    if (!row.isValid())
        return;
    m_controller.outlineView()->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_controller.revealRow(row);
    editTitle(row);
}

void OutlineInsertion::newJobItemSectionAction() { insertSection(static_cast<int>(m_controller.sections().size())); }

// Clicking anywhere in the second of three sections (i = 1) inserts at index 2, between the second
// and third. A click that belongs to no section appends at the end.
void OutlineInsertion::contextNewJobItemSectionAction()
{
    const auto sections = m_controller.sections();
    if (auto section = m_controller.sectionForRow(rightClickedRow()))
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i] == section) {
                insertSection(static_cast<int>(i) + 1);
                return;
            }
    insertSection(static_cast<int>(sections.size()));
}

// Appends to the last section; with no section to take the item, it prints a message, beeps and
// creates nothing.
void OutlineInsertion::newJobItemAction()
{
    const auto sections = m_controller.sections();
    if (sections.empty()) {
        reportNoSection();
        return;
    }
    JobItemSection& last = *sections.back();
    insertJobItem(last, static_cast<int>(last.jobItems().count()));
}

void OutlineInsertion::contextNewJobItemAction()
{
    const QModelIndex clicked = rightClickedRow();
    auto section = m_controller.sectionForRow(clicked);
    if (!section) {
        newJobItemAction();
        return;
    }
    const QString id = m_controller.model()->idAt(clicked);
    // A click that resolves to a job item inserts right below it: item 0 gives index 1. If the
    // item is not in this section's list, the checks below decide.
    if (auto item = JobItemsViewController::jobItemForOutlineItem(id)) {
        const int index = static_cast<int>(section->jobItems().indexOf(item.get()));
        if (index >= 0) {
            insertJobItem(*section, index + 1);
            return;
        }
    }
    // On the section's own row the new item becomes its first; other rows of the section append.
    if (id == section->id()) {
        insertJobItem(*section, 0);
        return;
    }
    insertJobItem(*section, static_cast<int>(section->jobItems().count()));
}

} // namespace tessary
