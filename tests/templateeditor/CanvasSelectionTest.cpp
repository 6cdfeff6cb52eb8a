/*
 * Sends mouse events to the canvas and checks which item they select and what follows from it:
 * repainting, the inspector, the cursor and the context menu. A left press near a handle of the
 * selected item starts a resize; elsewhere it selects, and repeated clicks at one spot walk down
 * the stack of items there. The item added last lies on top, except that the line-items item is
 * hit before the others. Tests add their items inside write() and often clear the journal or the
 * commit count before the step they measure.
 */
#include "CanvasTestSupport.h"
#include "invoicerender/SelectionOverlay.h"
#include "templateeditor/TemplateEditorKeys.h"
#include <QMenu>

namespace tessary::test {
namespace {

class CanvasSelectionTest : public CanvasWidgetFixture {
protected:
    // The user template has this item from its creation, so no test adds it, and it counts among
    // the template's elements.
    std::shared_ptr<InvoiceTemplateElement> jobItems() const { return m_userTemplate->jobItemsElement(); }
};

TEST_F(CanvasSelectionTest, RepeatedClicksAtOneSpotCycleDownTheStack)
{
    std::shared_ptr<InvoiceTemplateElement> back, middle, front;
    write([&] {
        back = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 100), QStringLiteral("Back"));
        middle = addItem(InvoiceElementType::shape, QRect(20, 20, 100, 100), QStringLiteral("Middle"));
        front = addItem(InvoiceElementType::text, QRect(30, 30, 100, 100), QStringLiteral("Front"));
    });
    takeCommits();
    // This point lies in all three frames: Back spans 10 to 110, Middle 20 to 120 and Front 30 to
    // 130 on both axes.
    const QPointF spot(50, 50);
    // After the lowest item the cycle wraps round, so the fourth click is back at Front.
    for (const auto& expected : {front, middle, back, front}) {
        click(spot);
        EXPECT_EQ(m_canvas->selectedElement(), expected) << expected->name().toStdString();
    }
    // One point away is a new spot, so the search starts again from the top. Had the cycle gone
    // on, Middle would be selected now.
    click(spot + QPointF(1, 0));
    EXPECT_EQ(m_canvas->selectedElement(), front);
    EXPECT_EQ(takeCommits(), 0) << "clicks only select";
}

TEST_F(CanvasSelectionTest, HitAreasAreHalfOpenAndTheLineItemsItemComesFirst)
{
    std::shared_ptr<InvoiceTemplateElement> box, over;
    write([&] {
        box = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 100));
        over = addItem(InvoiceElementType::shape, QRect(160, 320, 60, 60)); // above the line items in the list
        box->setLineWidth(3);
    });
    // The box covers 10 to 110, and its line widens the hit area by 2 on each side to 8 up to 112.
    // The lower bound belongs to it and the upper does not: 8 hits and 7.9 misses, 111.9 hits and
    // 112 misses. At (200, 350) the line-items item wins although another item lies above it; at
    // (165, 350) only that other item is hit.
    const std::pair<QPointF, std::shared_ptr<InvoiceTemplateElement>> cases[] = {
        {QPointF(8, 8), box},        // half of 3 rounds to 2
        {QPointF(7.9, 50), nullptr}, {QPointF(111.9, 50), box}, {QPointF(112, 50), nullptr},
        {QPointF(200, 350), jobItems()}, {QPointF(165, 350), over},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(m_canvas->elementAt(point), expected) << point.x() << "," << point.y();
}

TEST_F(CanvasSelectionTest, SelectionRedrawsTheOldAndNewAreasAndFeedsTheInspector)
{
    std::shared_ptr<InvoiceTemplateElement> a, b;
    write([&] {
        a = addItem(InvoiceElementType::shape, QRect(40, 60, 50, 50), QStringLiteral("A"));
        b = addItem(InvoiceElementType::shape, QRect(300, 60, 50, 50), QStringLiteral("B"));
    });
    m_canvas->selectElement(a);
    // Lets the repaint caused by selecting A happen before the recorder is installed; otherwise it
    // would be mixed with that of the click.
    QApplication::processEvents();
    PaintRecorder recorder(m_canvas);
    m_journal.clear();

    click(QPointF(320, 80));
    QApplication::processEvents();
    EXPECT_EQ(m_canvas->selectedElement(), b);
    // The inspector goes straight from A to B, without an "inspector.none" in between.
    EXPECT_EQ(m_journal, QStringList{QStringLiteral("inspector.element B")});
    // Both areas are needed: A has to lose its selection marks and B has to get them.
    const QRegion expected = QRegion(m_canvas->redrawArea(*a)) + QRegion(m_canvas->redrawArea(*b));
    EXPECT_EQ(recorder.painted, expected);
    // 300 is the left edge of B, 40 that of A. The selected item is left out of the snap
    // positions, or it would snap to its own place when dragged.
    EXPECT_EQ(m_canvas->snapEdges().verticalEdges()->count(300), 0u) << "the selected item attracts nothing";
    EXPECT_EQ(m_canvas->snapEdges().verticalEdges()->count(40), 1u);

    click(QPointF(500, 200));
    EXPECT_EQ(m_canvas->selectedElement(), nullptr);
    EXPECT_EQ(m_inspector->templateElement, nullptr);
}

TEST_F(CanvasSelectionTest, ReselectingTheSameOrAStaleItemChangesNothing)
{
    std::shared_ptr<InvoiceTemplateElement> a, gone;
    write([&] {
        a = addItem(InvoiceElementType::shape, QRect(40, 60, 50, 50), QStringLiteral("A"));
        gone = addItem(InvoiceElementType::shape, QRect(300, 60, 50, 50), QStringLiteral("Gone"));
    });
    m_canvas->selectElement(a);
    m_journal.clear();
    m_canvas->selectElement(a);
    write([&] { m_db->remove(gone); });
    // The pointer still holds the removed item, but it is no longer alive. Selecting it neither
    // replaces A nor clears the selection, as either would show in the journal.
    m_canvas->selectElement(gone);
    EXPECT_TRUE(m_journal.isEmpty());
}

TEST_F(CanvasSelectionTest, DoubleClickOnTheSelectedItemOpensTheTextEditor)
{
    std::shared_ptr<InvoiceTemplateElement> text;
    write([&] { text = addItem(InvoiceElementType::text, QRect(40, 60, 100, 40)); });
    const QPointF p(60, 70);
    click(p);
    // Qt delivers the second press of a double click as this event in place of a normal press, so
    // it follows a complete click and gets its own release.
    send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    release(p);
    ASSERT_EQ(m_textEditor.begun.size(), 1u);
    EXPECT_EQ(m_textEditor.begun.front(), text);
    EXPECT_GE(m_textEditor.ended, 2) << "every press ends an open edit first";
}

TEST_F(CanvasSelectionTest, RightClicksKeepTheSelectionInsideItAndSelectWithoutCycling)
{
    std::shared_ptr<InvoiceTemplateElement> under, top;
    write([&] {
        under = addItem(InvoiceElementType::shape, QRect(40, 40, 100, 100));
        top = addItem(InvoiceElementType::shape, QRect(60, 60, 100, 100));
    });
    m_canvas->selectElement(under);
    // (80, 80) lies in both frames, and Top is the upper one. The selected item under the pointer
    // still keeps the selection, so that the menu applies to it.
    rightClick(QPointF(80, 80));
    EXPECT_EQ(m_canvas->selectedElement(), under);
    // The lower item ends at 140, so this point is outside the selection and hits only the upper
    // one.
    rightClick(QPointF(150, 150));
    EXPECT_EQ(m_canvas->selectedElement(), top);
    rightClick(QPointF(150, 150));
    EXPECT_EQ(m_canvas->selectedElement(), top) << "no cycling";
    // Right clicks leave no spot behind, so a left click at the same place starts at the top of
    // the stack.
    EXPECT_EQ(m_canvas->lastClickedPoint(), ClickCycle::nowhere);
    rightClick(QPointF(500, 60));
    EXPECT_EQ(m_canvas->selectedElement(), nullptr);
}

TEST_F(CanvasSelectionTest, ContextMenuDeleteIsOnlyForTheUsersOtherItems)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(40, 40, 100, 100)); });
    auto deleteEnabled = [&] {
        // The menu is built anew on each call because the enabled state is read from the selection
        // current at that moment.
        std::unique_ptr<QMenu> menu(m_canvas->buildContextMenu(nullptr));
        EXPECT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), kDeleteMenuTitle);
        return menu->actions().front()->isEnabled();
    };
    EXPECT_FALSE(deleteEnabled()) << "nothing selected";
    m_canvas->selectElement(jobItems());
    EXPECT_FALSE(deleteEnabled());
    // The direct call is tried too, so the line-items item is protected by more than a disabled
    // menu entry.
    m_canvas->deleteSelectedElement();
    EXPECT_TRUE(BaseObject::isAlive(jobItems()));

    m_canvas->selectElement(box);
    ASSERT_TRUE(deleteEnabled());
    std::unique_ptr<QMenu> menu(m_canvas->buildContextMenu(nullptr));
    // The deletion is complete when trigger() returns: the checks below run no event loop.
    menu->actions().front()->trigger();
    EXPECT_FALSE(BaseObject::isAlive(box));
    EXPECT_EQ(m_canvas->selectedElement(), nullptr);
    // Only the line-items item is left.
    EXPECT_EQ(m_userTemplate->elements().count(), 1);

    const auto builtIn = m_account->defaultInvoiceTemplates().at(0);
    open(builtIn);
    m_canvas->selectElement(builtIn->elements().at(0));
    EXPECT_FALSE(deleteEnabled());
}

TEST_F(CanvasSelectionTest, CursorShowsTheResizeArrowsOverTheHandles)
{
    std::shared_ptr<InvoiceTemplateElement> box, tiny;
    write([&] {
        box = addItem(InvoiceElementType::shape, QRect(100, 100, 100, 50));
        tiny = addItem(InvoiceElementType::shape, QRect(400, 400, 6, 6));
    });
    // This is a corner of the box, but handles count only for a selected item.
    hover(QPointF(100, 100));
    EXPECT_EQ(m_canvas->cursor().shape(), Qt::ArrowCursor) << "nothing selected";
    m_canvas->selectElement(box);
    // The box spans 100 to 200 by 50 high from 100, so the first four points lie 4 points outside
    // a corner on both axes. Opposite corners share a cursor. Inside the box no resize cursor is
    // named.
    const std::pair<QPointF, QString> cases[] = {
        {QPointF(96, 96), QStringLiteral("resizenorthwestsoutheast")},
        {QPointF(204, 154), QStringLiteral("resizenorthwestsoutheast")},
        {QPointF(204, 96), QStringLiteral("resizenortheastsouthwest")},
        {QPointF(96, 154), QStringLiteral("resizenortheastsouthwest")},
        {QPointF(150, 125), QString()},
        {QPointF(105, 100), QString()}, // the square's right edge is not in it
    };
    for (const auto& [point, name] : cases) {
        hover(point);
        EXPECT_EQ(m_canvas->cursorName(), name) << point.x() << "," << point.y();
    }
    m_canvas->selectElement(jobItems());
    const auto& items = *jobItems();
    // The line below the header can be dragged as well, at the item's top plus its header height.
    hover(QPointF(items.x() + items.w() / 2, items.y() + items.headerHeight()));
    EXPECT_EQ(m_canvas->cursorName(), QStringLiteral("resizenorthsouth"));
    // Overlapping squares: the top-left one wins wherever it holds the pointer.
    m_canvas->selectElement(tiny);
    // The item spans 400 to 406, so this point is closer to the top-right corner at (406, 400)
    // than to the top-left one, and the order of the handles decides.
    hover(QPointF(404, 401));
    EXPECT_EQ(m_canvas->cursorName(), QStringLiteral("resizenorthwestsoutheast"));
}

TEST_F(CanvasSelectionTest, PressNearACornerOfTheSelectionResizesInsteadOfSelecting)
{
    std::shared_ptr<InvoiceTemplateElement> box, neighbour;
    write([&] {
        box = addItem(InvoiceElementType::shape, QRect(100, 100, 100, 50));
        neighbour = addItem(InvoiceElementType::shape, QRect(203, 153, 50, 50));
    });
    m_canvas->selectElement(box);
    // The point is 4 points outside the box's corner at (200, 150) and also inside the neighbour,
    // which starts at (203, 153). The handle goes first.
    press(QPointF(204, 154));
    EXPECT_TRUE(m_canvas->isTracking());
    // Alt turns snapping off, so the neighbour's edges cannot bend the result.
    drag(QPointF(230, 170), Qt::AltModifier);
    release(QPointF(230, 170));
    EXPECT_EQ(m_canvas->selectedElement(), box);
    // The corner goes to the pointer itself: 230 - 100 = 130 and 170 - 100 = 70. The 4 points
    // between the press and the corner are not kept as an offset.
    EXPECT_EQ(box->frame(), QRectF(100, 100, 130, 70));
    EXPECT_EQ(m_canvas->lastClickedPoint(), ClickCycle::nowhere);
}

} // namespace
} // namespace tessary::test
