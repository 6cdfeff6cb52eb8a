/*
 * Checks what the outline view paints and how it answers the mouse: row colours, the stripes below
 * the rows, the ring and menu of a right click, the disclosure button and clicks that must not
 * select. The fixture shows a section with one item above a section of three, each of those with
 * one timing item. Colours are read from the view's answers or from pixels of the grabbed
 * viewport. Clicks are sent to the viewport at points taken from visualRect(), so a row has to be
 * laid out, and in view, before it is clicked.
 */
#include "OutlineTest.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/OutlineStyle.h"
#include <QMenu>
#include <QtTest/QTest>

namespace tessary::test {
namespace {

class OutlineViewTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        write([&] {
            m_first = addFilledSection(*m_job, 1, 0);
            m_section = addFilledSection(*m_job, 3, 1);
        });
        show(m_job);
        // The widget is shown and its events are handled here, so the rows have their geometry
        // before a test asks for it.
        m_controller->show();
        QCoreApplication::processEvents();
    }
    QColor named(QLatin1StringView name) const { return OutlineStyle::namedColor(name, view().isDark()); }
    // Looks the row up afresh on each call, as a plain QModelIndex must not be kept across changes
    // to the model.
    QModelIndex item(int index) const { return rowOf(m_section->jobItems().at(index)); }
    QImage grab() const
    {
        QImage image = view().viewport()->grab().toImage();
        image.setDevicePixelRatio(1);
        return image;
    }
    void rightClick(const QPoint& point)
    {
        // Only the press is sent. sendEvent() delivers it before it returns, so the ring and the
        // menu can be checked straight after.
        QMouseEvent press(QEvent::MouseButtonPress, point, view().viewport()->mapToGlobal(point), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view().viewport(), &press);
    }

    std::shared_ptr<JobItemSection> m_first, m_section;
};

TEST_F(OutlineViewTest, rowsTakeTheirColoursByKindAndIndex)
{
    m_controller->setExpanded(true, item(0));
    // The index counts within the section. Counted on from the item of m_first above, item(0)
    // would be number 1 and take the odd colour.
    EXPECT_EQ(view().rowBackground(item(0)), named(JobItemsKeys::alternatingRowColorEven));
    EXPECT_EQ(view().rowBackground(item(1)), named(JobItemsKeys::alternatingRowColorOdd));
    EXPECT_EQ(view().rowBackground(rowOf(m_section)), QColor(0, 0, 0, 51));
    EXPECT_EQ(view().rowBackground(rowOf(m_section->jobItems().at(0)->timingItems().at(0))),
              view().palette().color(QPalette::Window));
    // An invalid colour means that the row has no background of its own. The blank row is the last
    // one at the root.
    EXPECT_FALSE(view().rowBackground(model().index(model().rowCount() - 1, 0)).isValid()) << "the blank row";
}

TEST_F(OutlineViewTest, anInsertionAtTheTopMakesTheFormerFirstItemOdd)
{
    // Kept by id, since the insertion moves this item from index 0 to 1 and item(0) would then
    // find the new one.
    const QString former = m_section->jobItems().at(0)->id();
    write([&] { JobItem::create(*m_section, *m_db, 0); });
    MainQueue::drain();
    EXPECT_EQ(view().rowBackground(rowOf(former)), named(JobItemsKeys::alternatingRowColorOdd));
    const QRect rect = view().visualRect(rowOf(former));
    EXPECT_EQ(grab().pixelColor(rect.right() - 2, rect.center().y()), named(JobItemsKeys::alternatingRowColorOdd));
}

TEST_F(OutlineViewTest, stripesBelowTheRowsContinueTheAlternation)
{
    struct Case {
        bool collapseLastSection;
        QLatin1StringView firstStripe;
    };
    // Three items: the last has index 2, so the first stripe is odd; a collapsed section starts even.
    for (const auto& c : {Case{false, JobItemsKeys::alternatingRowColorOdd}, Case{true, JobItemsKeys::alternatingRowColorEven}}) {
        // The second case carries on from the first, with the same view and the section now
        // closed.
        if (c.collapseLastSection)
            m_controller->setExpanded(false, rowOf(m_section));
        auto last = m_controller->lastLiveRow();
        ASSERT_TRUE(last);
        // Grabbed after the collapse, so that the pixels and the bottom of the last row belong to
        // the same layout.
        const QImage image = grab();
        // Inside the blank row, which has no background of its own.
        EXPECT_EQ(image.pixelColor(image.width() - 3, last->bottom + 10), named(c.firstStripe));
        // Samples 10 and 46 below the last row, 36 apart, which puts them in neighbouring stripes.
        EXPECT_NE(image.pixelColor(image.width() - 3, last->bottom + 10),
                  image.pixelColor(image.width() - 3, last->bottom + 36 + 10))
            << "the next stripe has the other colour";
    }
}

TEST_F(OutlineViewTest, aRightClickRingsTheRowAndOpensTheMenuWithoutSelecting)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Something"));
    const QRect second = view().visualRect(item(1));

    view().setContextMenu(nullptr);
    rightClick(second.center());
    EXPECT_FALSE(view().rightClickedRow().isValid()) << "without a menu nothing happens";

    view().setContextMenu(&menu);
    // Starts without a selection, so that any selection found after the click would have come from
    // it.
    view().selectionModel()->clearSelection();
    rightClick(second.center());
    EXPECT_EQ(view().rightClickedRow(), QModelIndex(item(1)));
    EXPECT_EQ(view().ringedRow(), QModelIndex(item(1)));
    EXPECT_EQ(view().ringColor(), view().palette().color(QPalette::Highlight));
    EXPECT_FALSE(view().selectionModel()->hasSelection());
    EXPECT_TRUE(menu.isVisible());
    // The ring goes with the menu, while rightClickedRow() keeps its row until another right click
    // replaces it.
    menu.hide();
    EXPECT_FALSE(view().ringedRow().isValid());
    EXPECT_EQ(view().rightClickedRow(), QModelIndex(item(1))) << "kept after the menu closes";

    // Opening the item creates the timing row and moves the rows below it, so the rectangle for
    // the next click is read afterwards.
    m_controller->setExpanded(true, item(0));
    const QModelIndex timing = rowOf(m_section->jobItems().at(0)->timingItems().at(0));
    rightClick(view().visualRect(timing).center());
    EXPECT_EQ(view().ringColor(), named(JobItemsKeys::rowSelectionColor)) << "timing rows ring in the accent";
    menu.hide();

    const QModelIndex blank = model().index(model().rowCount() - 1, 0);
    rightClick(view().visualRect(blank).center());
    EXPECT_EQ(view().rightClickedRow(), QModelIndex(blank));
    EXPECT_FALSE(view().ringedRow().isValid()) << "the blank last row gets no ring";
    menu.hide();
}

TEST_F(OutlineViewTest, theDisclosureButtonTurnsItsRow)
{
    const QRect rect = view().visualRect(item(0));
    // Ten pixels in from the row's left edge is on the button; a click in the middle of the row
    // would miss it.
    QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 10, rect.center().y()));
    EXPECT_TRUE(view().isExpanded(item(0)));
    // The open item is also stored with its section, as a list of item ids.
    EXPECT_EQ(InterfaceState::expandedState(*m_section), QStringList{m_section->jobItems().at(0)->id()});
    EXPECT_FALSE(view().selectionModel()->isSelected(item(0))) << "the button does not select";
}

TEST_F(OutlineViewTest, aClickOnARowThatCannotBeSelectedLeavesTheSelection)
{
    m_controller->setExpanded(true, item(0));
    // Makes the item both current and selected. Qt keeps the two apart, so the loop checks each of
    // them after a click.
    view().selectionModel()->setCurrentIndex(item(1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex blank = model().index(model().rowCount() - 1, 0);
    const std::vector<std::pair<const char*, QModelIndex>> rows = {
        {"timing row", rowOf(m_section->jobItems().at(0)->timingItems().at(0))},
        {"section row", rowOf(m_section)},
        {"blank row", blank},
    };
    for (const auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        // Brings the row into the viewport before its rectangle is read; a click at a point
        // outside would not reach the row.
        view().scrollTo(row);
        const QRect rect = view().visualRect(row);
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.center().x(), rect.center().y()));
        EXPECT_EQ(m_controller->selectedJobItem(), m_section->jobItems().at(1));
        EXPECT_EQ(view().currentIndex(), QModelIndex(item(1)));
    }
}

} // namespace
} // namespace tessary::test
