#include "OutlineEditingTest.h"
#include <QScrollBar>

namespace tessary::test {
namespace {

// What the view shows of one row, and what the model answers for it.
struct ShownRow {
    QString id;
    int kind = 0;
    int flags = 0;
    int rowCount = 0;
    bool hasChildren = false;
    bool expanded = false;
    int sizeHint = 0;
    int top = 0;
    int height = 0;

    bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row)
{
    return out << row.id.toStdString() << " kind " << row.kind << " flags " << row.flags << " rows " << row.rowCount
               << (row.hasChildren ? " parent" : "") << (row.expanded ? " open" : "") << " hint " << row.sizeHint
               << " at " << row.top << "+" << row.height;
}

// Every row the view lays out, top to bottom.
std::vector<ShownRow> shownRows(JobOutlineView& view)
{
    std::vector<ShownRow> rows;
    const QAbstractItemModel& model = *view.model();
    for (QModelIndex row = model.index(0, 0); row.isValid(); row = view.indexBelow(row)) {
        const QRect rect = view.visualRect(row);
        rows.push_back({row.data(JobOutlineModel::IDRole).toString(), row.data(JobOutlineModel::KindRole).toInt(),
                        static_cast<int>(model.flags(row)), model.rowCount(row), model.hasChildren(row),
                        view.isExpanded(row), row.data(Qt::SizeHintRole).toSize().height(), rect.top(), rect.height()});
    }
    return rows;
}

class OutlineRowsTest : public OutlineEditingTest {
protected:
    void SetUp() override
    {
        OutlineEditingTest::SetUp();
        m_controller->setExpanded(true, rowOf(itemOf(m_first, 1)));
        // Short enough to scroll.
        m_controller->resize(1200, 260);
        m_controller->show();
        MainQueue::drain();
    }

    // The rows shown now, at the same scroll position, are those of an outline built afresh.
    void expectRowsOfAFreshOutline()
    {
        MainQueue::drain();
        view().viewport()->repaint();
        JobItemsViewController fresh;
        fresh.resize(m_controller->size());
        fresh.setJob(m_job);
        fresh.show();
        MainQueue::drain();
        fresh.outlineView()->verticalScrollBar()->setValue(view().verticalScrollBar()->value());
        const std::vector<ShownRow> kept = shownRows(view());
        EXPECT_EQ(kept, shownRows(*fresh.outlineView()));
        EXPECT_FALSE(kept.empty());
    }
};

// The rows kept up to date by patches and change sets answer as those of an outline built afresh.
TEST_F(OutlineRowsTest, rowsAfterEveryEditAnswerAsAFreshOutlineDoes)
{
    std::shared_ptr<JobTimingItem> timing = itemOf(m_first, 1)->timingItems().at(0);
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"job item at the top of a section", [&] { m_controller->insertion().insertJobItem(*m_second, 0); }},
        {"job item at the end", [&] { m_controller->insertion().insertJobItem(*m_third, m_third->jobItems().count()); }},
        {"timing row", [&] { write([&] { addStretch(*itemOf(m_first, 1), at(14), 300); }); }},
        {"section", [&] { m_controller->insertSection(1); }},
        {"job item trashed", [&] {
             select(itemOf(m_second, 1));
             m_controller->deleteSelectedJobItemAction(nullptr);
         }},
        {"undone", [&] { m_undo.undo(); }},
        {"timing row trashed", [&] { deletion().deleteRow(rowOf(timing)); }},
        {"undone", [&] { m_undo.undo(); }},
        {"section trashed", [&] { deletion().deleteRow(rowOf(m_first)); }},
        {"undone", [&] { m_undo.undo(); }},
        {"redone", [&] { m_undo.redo(); }},
        {"undone again", [&] { m_undo.undo(); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        expectRowsOfAFreshOutline();
    }
}

// Rows added above the ones in view leave the scroll position as it was, as a full layout does.
TEST_F(OutlineRowsTest, rowsAddedAboveTheViewLeaveTheScrollPositionAlone)
{
    QScrollBar& bar = *view().verticalScrollBar();
    view().scrollToBottom();
    ASSERT_GT(bar.value(), 0);
    const int top = bar.value();
    write([&] { JobItem::create(*m_first, *m_db, 0); });
    expectRowsOfAFreshOutline();
    EXPECT_EQ(bar.value(), top);
    EXPECT_EQ(childIDs(m_first).first(), m_first->jobItems().at(0)->id());
}

} // namespace
} // namespace tessary::test
