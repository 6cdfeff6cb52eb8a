#include "OutlineEditingTest.h"
#include <QImage>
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

// What the outline shows: its rows, selection, current row, scroll position and pixels.
struct OutlineLook {
    std::vector<ShownRow> rows;
    QStringList selected;
    QString current;
    int scroll = 0;
    int scrollRange = 0;
    QImage pixels;
};

OutlineLook lookOf(JobOutlineView& view)
{
    view.viewport()->repaint();
    OutlineLook look;
    look.rows = shownRows(view);
    for (const QModelIndex& row : view.selectionModel()->selectedRows())
        look.selected << row.data(JobOutlineModel::IDRole).toString();
    look.selected.sort();
    look.current = view.currentIndex().data(JobOutlineModel::IDRole).toString();
    look.scroll = view.verticalScrollBar()->value();
    look.scrollRange = view.verticalScrollBar()->maximum();
    look.pixels = view.viewport()->grab().toImage();
    return look;
}

using Edits = std::vector<std::pair<const char*, std::function<void()>>>;

class OutlineRowsTest : public OutlineEditingTest {
protected:
    void SetUp() override
    {
        OutlineEditingTest::SetUp();
        prepareView();
    }

    void prepareView()
    {
        m_controller->setExpanded(true, rowOf(itemOf(m_first, 1)));
        // Short enough to scroll.
        m_controller->resize(1200, 260);
        m_controller->show();
        MainQueue::drain();
    }

    void trash(const std::shared_ptr<JobItem>& item) { deletion().trashJobItem(item); }
    void scrollTo(int percent)
    {
        QScrollBar& bar = *view().verticalScrollBar();
        bar.setValue(bar.maximum() * percent / 100);
    }

    // Rows removed under an open row, each put back: first, last and only children, a row with
    // rows of its own open, the selected row, timing rows, and all of them scrolled.
    Edits trashedAndUndone()
    {
        const auto undo = [this] { m_undo.undo(); };
        return {
            {"first job item trashed", [this] { trash(itemOf(m_second, 0)); }},
            {"undone", undo},
            {"last job item trashed", [this] { trash(itemOf(m_second, 2)); }},
            {"undone", undo},
            {"only job item trashed", [this] { trash(itemOf(m_third, 0)); }},
            {"undone", undo},
            {"job item with open timing rows trashed", [this] { trash(itemOf(m_first, 1)); }},
            {"undone", undo},
            {"selected job item trashed", [this] {
                 select(itemOf(m_second, 1));
                 m_controller->deleteSelectedJobItemAction(nullptr);
             }},
            {"undone", undo},
            {"last timing row trashed", [this] { deletion().deleteRow(rowOf(itemOf(m_first, 1)->timingItems().at(1))); }},
            {"undone", undo},
            {"scrolled to the end, a job item above the view trashed", [this] {
                 view().scrollToBottom();
                 trash(itemOf(m_first, 0));
             }},
            {"undone", undo},
            {"scrolled to the end, the last job item trashed", [this] {
                 view().scrollToBottom();
                 trash(itemOf(m_third, 0));
             }},
            {"undone", undo},
            {"scrolled halfway, a job item in view trashed", [this] {
                 scrollTo(50);
                 trash(itemOf(m_second, 1));
             }},
            {"undone", undo},
            {"redone", [this] { m_undo.redo(); }},
            {"undone again", undo},
        };
    }

    // The looks after each edit, from an outline shown afresh that lays out the changes in place
    // or lays out every row as Qt does.
    std::vector<OutlineLook> looksAfter(const Edits& edits, bool inPlace)
    {
        makeController();
        view().setLaysOutChangesInPlace(inPlace);
        show(m_job);
        prepareView();
        select(itemOf(m_first, 0));
        view().scrollToTop();
        std::vector<OutlineLook> looks{lookOf(view())};
        for (const auto& edit : edits) {
            edit.second();
            MainQueue::drain();
            looks.push_back(lookOf(view()));
        }
        return looks;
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
    Edits edits = {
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
    const Edits removals = trashedAndUndone();
    edits.insert(edits.end(), removals.begin(), removals.end());
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        expectRowsOfAFreshOutline();
    }
}

// Rows laid out in place after removals and insertions under open rows leave the selection, the
// current row, the scroll position and every pixel as laying out every row does.
TEST_F(OutlineRowsTest, rowsLaidOutInPlaceLookAsAFullLayoutLeavesThem)
{
    const Edits edits = trashedAndUndone();
    const std::vector<OutlineLook> full = looksAfter(edits, false);
    const std::vector<OutlineLook> inPlace = looksAfter(edits, true);
    ASSERT_EQ(full.size(), inPlace.size());
    for (size_t i = 0; i < full.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "shown" : edits[i - 1].first);
        EXPECT_EQ(inPlace[i].rows, full[i].rows);
        EXPECT_EQ(inPlace[i].selected, full[i].selected);
        EXPECT_EQ(inPlace[i].current, full[i].current);
        EXPECT_EQ(inPlace[i].scroll, full[i].scroll);
        EXPECT_EQ(inPlace[i].scrollRange, full[i].scrollRange);
        EXPECT_TRUE(inPlace[i].pixels == full[i].pixels);
    }
}

// A selection's redraw leaves out the ranges whose rows are all out of view, and only those: Qt's
// region of them is clipped away.
TEST_F(OutlineRowsTest, selectionRangesLeftOutOfTheRedrawAreThoseOutOfView)
{
    write([&] { addFilledSection(*m_job, 6, 1); });
    MainQueue::drain();
    const QRect viewport = view().viewport()->rect();
    for (const int percent : {0, 50, 100}) {
        scrollTo(percent);
        std::vector<QModelIndex> rows;
        for (QModelIndex row = model().index(0, 0); row.isValid(); row = view().indexBelow(row))
            rows.push_back(row);
        int inView = 0, outOfView = 0;
        for (const QModelIndex& first : rows) {
            for (const QModelIndex& last : rows) {
                if (last.parent() != first.parent() || last.row() < first.row())
                    continue;
                const bool shown = (view().visualRect(first) | view().visualRect(last)).intersects(viewport);
                ++(shown ? inView : outOfView);
                SCOPED_TRACE(testing::Message() << percent << "% rows " << first.row() << "-" << last.row());
                EXPECT_EQ(view().rangesInView(QItemSelection(first, last)).size(), shown ? 1 : 0);
            }
        }
        EXPECT_GT(inView, 0);
        EXPECT_GT(outOfView, 0);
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
