/*
 * Turns mouse and key input on the template page into selecting, moving, resizing and editing
 * layout items, and keeps the repainted areas small. A left press ends open edits, then starts a
 * resize at a handle of the selected item, or selects an item and leaves a pending move that later
 * mouse moves take up and the release ends. A change of selection runs through selectionDidChange,
 * which redraws, updates the inspector and gathers the snap edges. While an invoice is set,
 * presses and the context menu go to the base view instead.
 */
#include "templateeditor/TemplateCanvas.h"
#include "controls/EndEditing.h"
#include "invoicerender/ResizeCursor.h"
#include "invoicerender/SelectionOverlay.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/db/Database.h"
#include "templateeditor/CanvasDropController.h"
#include "templateeditor/CanvasTextEditor.h"
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/TemplateEditorKeys.h"
#include "templateeditor/TemplateEditorViewController.h"
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

namespace tessary {

namespace {
constexpr int cornerHandles[] = {SelectionOverlay::topLeft, SelectionOverlay::topRight, SelectionOverlay::bottomLeft,
                                 SelectionOverlay::bottomRight};
constexpr int lineHandles[] = {SelectionOverlay::headerSpace, SelectionOverlay::footerSpace};

bool isLineItems(const InvoiceTemplateElement& element)
{
    return element.type() == InvoiceElementType::jobItems;
}

// The 10-point square around a corner of the plain frame, for the cursor.
QRectF cornerSquare(QPointF corner)
{
    return QRectF(corner.x() - 5, corner.y() - 5, 10, 10);
}
} // namespace

TemplateCanvas::TemplateCanvas(QWidget* parent) : InvoiceView(parent), m_guides(this)
{
    // Guides moving away and the items' small redraw areas then draw nothing twice.
    keepDrawnPage();
    // Focus comes by clicking, not by tabbing.
    setFocusPolicy(Qt::ClickFocus);
    // Moves have to arrive without a button held too, or updateCursor would not run while the
    // pointer hovers.
    setMouseTracking(true);
    CanvasDropController::attach(*this);
}

TemplateCanvas::~TemplateCanvas() = default;

void TemplateCanvas::setTemplateEditorViewController(TemplateEditorViewController* host)
{
    m_host = host;
    setEditorHost(host);
}

QRect TemplateCanvas::redrawArea(const InvoiceTemplateElement& element, const QRectF& frame)
{
    // A line width of 2 grows the frame by 7 on each side.
    const double grow = std::round(element.effectiveLineWidth() + 5);
    // The badge's place is worked out from the stored frame, so it is shifted by the same distance
    // as the given frame to stay with an item shown elsewhere.
    const QRectF badge = SelectionOverlay::nameBadgeRect(element).translated(frame.topLeft() - element.frame().topLeft());
    return frame.adjusted(-grow, -grow, grow, grow).united(badge).toAlignedRect();
}

QRect TemplateCanvas::redrawArea(const InvoiceTemplateElement& element) const
{
    return redrawArea(element, shownFrame(element));
}

void TemplateCanvas::redraw(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    if (BaseObject::isAlive(element))
        redrawPageArea(redrawArea(*element));
}

void TemplateCanvas::redrawOwnChange(const InvoiceTemplateElement& element)
{
    // Nothing under the selected item changes with it.
    if (&element == selectedElement().get())
        redrawSelectionArea(redrawArea(element));
    else
        redrawPageArea(redrawArea(element));
}

void TemplateCanvas::writeOwnChange(const std::function<void()>& body)
{
    db::Database& database = db::Database::defaultDatabase();
    // Earlier commits reach the page first, so the next change it hears of is this one.
    database.deliverPendingChanges();
    database.write(body);
    // Marked only once the write has returned, so a write that throws leaves no mark behind.
    // redrawAfterElementsChange uses the mark up.
    m_ownChangeTemplate = invoiceTemplate();
}

void TemplateCanvas::redrawAfterElementsChange(const db::CollectionChange& change)
{
    const bool own = m_ownChangeTemplate && m_ownChangeTemplate == invoiceTemplate();
    // The mark covers a single delivery; left set, it would make a later change from elsewhere
    // pass for the canvas's own and go unpainted.
    m_ownChangeTemplate.reset();
    // The canvas's own writes change only the selected item, which the snap edges leave out.
    if (!own)
        m_snapEdgesSource.current = false;
    // Called for an own write too, although the region then goes unused, so that m_redrawAreas is
    // handed each change delivered here.
    const auto region = m_redrawAreas.regionFor(invoiceTemplate(), change, areaOfElement());
    if (own)
        return;
    // A dragged item is shown away from the frame its areas follow.
    if (region && !movedElement())
        redrawPageRegion(*region);
    else
        redrawWholePage();
}

LayoutItemRedrawAreas::AreaOf TemplateCanvas::areaOfElement() const
{
    return [this](const InvoiceTemplateElement& element) { return redrawArea(element); };
}

void TemplateCanvas::selectElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    // Kept before the setter replaces it, as the previous item still has to be redrawn and
    // compared with the new one.
    auto previous = selectedElement();
    setSelectedElement(element);
    selectionDidChange(previous);
}

void TemplateCanvas::selectAddedElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    auto previous = selectedElement();
    setSelectedElement(element);
    selectionDidChange(previous, true);
}

void TemplateCanvas::selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous)
{
    selectionDidChange(previous, false);
}

void TemplateCanvas::selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous, bool currentAdded)
{
    // A template just shown: its items' areas are taken together with a repaint of the page.
    if (!m_redrawAreas.follows(invoiceTemplate())) {
        m_redrawAreas.rebuild(invoiceTemplate(), areaOfElement());
        redrawWholePage();
    }
    const auto current = selectedElement();
    // Choosing the same item again stops here, with no redraw and no new snap edges. The alive
    // tests come first so that ids are read from live items only. Going to or from no selection
    // carries on.
    if (previous && current
        && (!BaseObject::isAlive(previous) || !BaseObject::isAlive(current) || previous->id() == current->id()))
        return;
    if (currentAdded) {
        // Only the selection leaves the previous item; the new one is drawn over what was there.
        if (BaseObject::isAlive(previous))
            redrawSelectionOverlayArea(redrawArea(*previous));
        if (BaseObject::isAlive(current))
            redrawAddedElementArea(current, redrawArea(*current));
    } else {
        redraw(previous);
        redraw(current);
    }
    if (m_host)
        if (auto* inspector = m_host->itemDetailViewController()) {
            // An empty selection clears the inspector, while an item that is no longer alive is
            // not handed to it.
            if (!current)
                inspector->setTemplateElement(nullptr);
            else if (BaseObject::isAlive(current))
                inspector->setTemplateElement(current);
        }
    gatherSnapEdges(previous, currentAdded);
}

void TemplateCanvas::gatherSnapEdges(const std::shared_ptr<InvoiceTemplateElement>& previous, bool currentAdded)
{
    // An item added and selected is left out, as the previous one was; that one now counts.
    const auto current = selectedElement();
    SnapEdgesSource& source = m_snapEdgesSource;
    // The short way holds only if the sets are still current, belong to this template and page
    // size, and were gathered without the previous item. They then lack just that item, and the
    // added one was never in them. Otherwise everything is gathered again.
    if (currentAdded && source.current && source.invoiceTemplate.lock() == invoiceTemplate() && source.without == previous
        && source.page == pageSize()) {
        if (BaseObject::isAlive(previous))
            m_snapEdges.include(*previous, pageSize());
    } else {
        m_snapEdges.collect(invoiceTemplate().get(), current.get(), pageSize());
    }
    // Recorded after either way, so the next selection can tell what the sets hold. Without a live
    // template they do not count as current.
    source = SnapEdgesSource{invoiceTemplate(), current, pageSize(), BaseObject::isAlive(invoiceTemplate())};
}

std::shared_ptr<InvoiceTemplateElement> TemplateCanvas::elementAt(QPointF point) const
{
    return CanvasHitTest(invoiceTemplate().get(), pageNumber(), totalPages()).elementAt(point);
}

std::shared_ptr<InvoiceTemplateElement> TemplateCanvas::elementForClick(QPointF point)
{
    return m_clicks.elementForClick(CanvasHitTest(invoiceTemplate().get(), pageNumber(), totalPages()), point);
}

void TemplateCanvas::beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    if (m_textEditor)
        m_textEditor->beginTextEditing(element);
}

void TemplateCanvas::endTextEditing()
{
    if (m_textEditor)
        m_textEditor->endTextEditing();
}

std::optional<int> TemplateCanvas::handleAt(const InvoiceTemplateElement& element, QPointF point) const
{
    // The first match wins, so where handles overlap on a small item the corners go before the
    // header and footer lines, and the top left before the other corners.
    for (int handle : cornerHandles)
        if (CanvasHitTest::contains(SelectionOverlay::resizeHandleRect(element, handle), point))
            return handle;
    if (isLineItems(element))
        for (int handle : lineHandles)
            if (CanvasHitTest::contains(SelectionOverlay::resizeHandleRect(element, handle), point))
                return handle;
    return std::nullopt;
}

void TemplateCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftPress(event, 1);
    else if (event->button() == Qt::RightButton)
        rightPress(event);
    else
        InvoiceView::mousePressEvent(event);
}

// A quick second press arrives here instead of as a press.
void TemplateCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftPress(event, 2);
    else
        InvoiceView::mouseDoubleClickEvent(event);
}

void TemplateCanvas::leftPress(QMouseEvent* event, int clickCount)
{
    // Taking the focus ends a field's edit; an open item editor commits here.
    endEditing(window());
    setFocus(Qt::MouseFocusReason);
    // If the focus did not arrive here, another widget has kept it, and the press must neither
    // change the selection nor start a drag.
    if (invoice() || window()->focusWidget() != this) {
        InvoiceView::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    endTextEditing();
    // Cleared for each new press, since the release of the one before has set it.
    m_cancelMove = false;
    auto selected = aliveOrNone(selectedElement());
    // Handles are tried before any item, so that a press on one resizes the selected item even
    // where it lies over another item.
    if (selected)
        if (const auto handle = handleAt(*selected, p)) {
            beginResize(selected, *handle);
            // Forgetting the point keeps the next press here from counting as a repeated click
            // that cycles down the stack.
            m_clicks.setLastClickedPoint(ClickCycle::nowhere);
            return;
        }
    // A press within the selected item keeps it selected even with another item on top, so it can
    // be dragged from there. Only a press at exactly the last point cycles: after a click at (50,
    // 60), a slow second one there may pick the next item, while one at (51, 60) keeps the
    // selection.
    if (selected && CanvasHitTest::contains(CanvasHitTest::hitArea(*selected), p)) {
        // A quick second press edits the text and returns, so it neither cycles nor leaves a move
        // pending.
        if (clickCount == 2) {
            beginTextEditing(selected);
            return;
        }
        const QPointF last = m_clicks.lastClickedPoint();
        if (p.x() == last.x() && p.y() == last.y())
            selectElement(elementForClick(p));
        // Read again, because the cycling above may have changed the selection or cleared it.
        if (auto moving = aliveOrNone(selectedElement()))
            deferMove(moving, p);
        m_clicks.setLastClickedPoint(p);
        return;
    }
    // Where no item lies under the point this clears the selection, and no move is left pending.
    selectElement(elementForClick(p));
    if (auto moving = aliveOrNone(selectedElement()))
        deferMove(moving, p);
    m_clicks.setLastClickedPoint(p);
}

void TemplateCanvas::rightPress(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (invoice()) {
        InvoiceView::mousePressEvent(event);
        return;
    }
    endTextEditing();
    const QPointF p = event->position();
    auto selected = selectedElement();
    // A right press inside the selected item's frame keeps it for the menu; elsewhere the item
    // under the point is taken without the click cycle.
    if (!(selected && CanvasHitTest::contains(selected->frame(), p)))
        selectElement(elementAt(p));
    InvoiceView::mousePressEvent(event);
}

QMenu* TemplateCanvas::buildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* remove = menu->addAction(kDeleteMenuTitle);
    // Decided when the menu is built, so a menu has to be built anew for each opening.
    remove->setEnabled(canDeleteSelectedElement());
    connect(remove, &QAction::triggered, this, [this] { deleteSelectedElement(); });
    return menu;
}

void TemplateCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    if (invoice()) {
        InvoiceView::contextMenuEvent(event);
        return;
    }
    // Owned here despite its parent, so the menu goes when exec returns instead of staying a child
    // of the canvas.
    std::unique_ptr<QMenu> menu(buildContextMenu(this));
    menu->exec(event->globalPos());
}

void TemplateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // The first move with the button held starts the pending move without waiting for its later
    // turn. It is copied before the reset destroys it, and begins from the press point rather than
    // the current one. The checks below then run for this same event.
    if (m_pendingMove && (event->buttons() & Qt::LeftButton)) {
        const MoveDrag pending = *m_pendingMove;
        m_pendingMove.reset();
        beginMove(pending.element, pending.p0);
    }
    if (m_move)
        trackMove(event);
    else if (m_resize)
        trackResize(event);
    else if (event->buttons() == Qt::NoButton)
        updateCursor(event->position());
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Both steps serve a press released before its move began: the pending drag is dropped and the
    // flag tells that the press is over.
    m_cancelMove = true;
    m_pendingMove.reset();
    if (m_move)
        endMove();
    if (m_resize)
        endResize();
}

void TemplateCanvas::updateCursor(QPointF p)
{
    const auto selected = selectedElement();
    if (!selected) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QRectF frame = selected->frame();
    auto over = [&](QPointF corner) { return CanvasHitTest::contains(cornerSquare(corner), p); };
    QString name;
    // Opposite corners share a cursor, as they resize along the same diagonal.
    if (over(frame.topLeft()) || over(frame.bottomRight()))
        name = QStringLiteral("resizenorthwestsoutheast");
    else if (over(frame.topRight()) || over(frame.bottomLeft()))
        name = QStringLiteral("resizenortheastsouthwest");
    else if (isLineItems(*selected)
             && (CanvasHitTest::contains(SelectionOverlay::resizeHandleRect(*selected, SelectionOverlay::headerSpace), p)
                 || CanvasHitTest::contains(SelectionOverlay::resizeHandleRect(*selected, SelectionOverlay::footerSpace), p)))
        name = QStringLiteral("resizenorthsouth");
    if (name.isEmpty()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const double ratio = devicePixelRatioF();
    // The images are made for one pixel ratio, so all are dropped when the canvas comes to a
    // screen with another. The ratio starts at 0, which makes the first use set it.
    if (m_cursorRatio != ratio) {
        m_cursors.clear();
        m_cursorRatio = ratio;
    }
    auto cursor = m_cursors.find(name);
    if (cursor == m_cursors.end())
        cursor = m_cursors.emplace(name, ResizeCursor::cursorFromBundleImage(name, ratio)).first;
    setCursor(cursor->second);
}

QString TemplateCanvas::cursorName() const
{
    // Copies of a cursor share its pixmap, so equal cache keys identify the image; the shape test
    // rules out standard cursors such as the arrow.
    for (const auto& [name, made] : m_cursors)
        if (made.pixmap().cacheKey() == cursor().pixmap().cacheKey() && cursor().shape() == Qt::BitmapCursor)
            return name;
    return QString();
}

void TemplateCanvas::showGuides(const GuidePositions& guides, const QRectF& selectedFrame)
{
    const auto selectedX = static_cast<int64_t>(selectedFrame.x());
    const auto selectedY = static_cast<int64_t>(selectedFrame.y());
    // A missing position hides its guide, and the 0 put in its place is then not used.
    m_guides.updateVertical(guides.vertical.value_or(0), !guides.vertical, selectedX);
    m_guides.updateHorizontal(guides.horizontal.value_or(0), !guides.horizontal, selectedY);
}

bool TemplateCanvas::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary press, which reaches
    // keyPressEvent, instead of triggering a shortcut bound to it.
    if (event->type() == QEvent::ShortcutOverride && claimsKey(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    return InvoiceView::event(event);
}

void TemplateCanvas::keyPressEvent(QKeyEvent* event)
{
    if (handleKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    InvoiceView::keyPressEvent(event);
}

} // namespace tessary
