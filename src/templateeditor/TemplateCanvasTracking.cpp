// Moving and resizing the selected item with the pointer. No write stays open between pointer
// events: a move drags a frame that only the page shows and writes it once at the release; a
// resize writes at every event.
#include "invoicerender/SelectionOverlay.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "templateeditor/PictureHeader.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
// Carries a pointer drag of the selected item from press to release. Moves and resizes share one
// shape: a begin method records the starting state in m_move or m_resize, the track method works
// out each new frame from that state, and the end method clears it. At most one of the two drags
// runs at a time, and the track and end methods need theirs to have begun. The element may be
// deleted during a drag, so it is checked again before each write.
QRect storedFrame(const InvoiceTemplateElement& element)
{
    return QRect(static_cast<int>(element.x()), static_cast<int>(element.y()), static_cast<int>(element.w()),
                 static_cast<int>(element.h()));
}

// The frame as the frame setter would store it.
QRectF wholePoints(const QRectF& frame)
{
    // Each number is rounded by itself, halves away from zero, so the right edge can shift: x 10.5
    // with width 20.5 becomes 11 and 21, ending at 32 instead of 31.
    return QRectF(std::round(frame.x()), std::round(frame.y()), std::round(frame.width()), std::round(frame.height()));
}

bool isFinite(const QRectF& r)
{
    // One infinite or NaN number is enough to refuse the frame.
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// An image item with a picture of its own keeps the picture's proportions.
bool isAspectLocked(const InvoiceTemplateElement& element)
{
    // The profile logo and client image subtypes are left out and resize freely.
    return element.type() == InvoiceElementType::image && element.subType() != InvoiceTemplateElement::profileLogoSubType
           && element.subType() != InvoiceTemplateElement::clientImageSubType;
}

// These two handles drag the header or footer line inside the line-items item; the others change
// the frame itself.
bool isLineHandle(int handle)
{
    return handle == SelectionOverlay::headerSpace || handle == SelectionOverlay::footerSpace;
}
} // namespace

void TemplateCanvas::deferMove(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF p0)
{
    // The start frame stays empty here because beginMove reads the stored one when the move really
    // starts.
    m_pendingMove = MoveDrag{element, p0, {}, false, {}};
    MainQueue::async(
        [this] {
            // Between the press and this turn the pending move may have been dropped or cancelled;
            // then no move begins.
            if (!m_pendingMove || m_cancelMove)
                return;
            const MoveDrag pending = *m_pendingMove;
            m_pendingMove.reset();
            beginMove(pending.element, pending.p0);
        },
        this);
}

void TemplateCanvas::beginMove(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF p0)
{
    // A running move or resize blocks a second drag, so its starting state is not overwritten.
    if (!editing() || !BaseObject::isAlive(element) || m_move || m_resize)
        return;
    const QRect f0 = storedFrame(*element);
    m_move = MoveDrag{element, p0, f0, false, QRectF(f0)};
    setCursor(Qt::ClosedHandCursor);
}

void TemplateCanvas::trackMove(QMouseEvent* event)
{
    setCursor(Qt::ClosedHandCursor);
    MoveDrag& drag = *m_move;
    const bool snapping = !(event->modifiers() & Qt::AltModifier);
    // Worked out from the start frame and press point at each event, not from the last frame, so
    // rounding errors do not add up during a long drag.
    const DragStep step = DragGeometry::moved(drag.f0, drag.p0, event->position(), pageSize(), m_snapEdges, snapping);
    const bool alive = BaseObject::isAlive(drag.element);
    if (snapping)
        showGuides(step.guides, alive ? shownFrame(*drag.element) : drag.frame);
    else
        m_guides.hideBoth();
    // The item is redrawn at its present offset first and again after setMovedElement, so both the
    // old and the new place are covered.
    if (alive)
        redrawOwnChange(*drag.element);
    drag.frame = wholePoints(step.frame);
    drag.moved = true;
    if (!alive)
        return;
    // Only the offset from the stored frame is handed over and nothing is written: a start at x 50
    // and a frame now at x 62 give 12.
    setMovedElement(drag.element, drag.frame.topLeft() - QPointF(drag.f0.topLeft()));
    redrawOwnChange(*drag.element);
}

void TemplateCanvas::endMove()
{
    const MoveDrag drag = *m_move;
    m_move.reset();
    m_guides.hideBoth();
    // The offset goes before the frame is written; left in place, a shift of 12 would come on top
    // of the stored x of 62.
    setMovedElement(nullptr, QPointF());
    // An item deleted during the drag is not written; a press without a move writes nothing.
    if (drag.moved && BaseObject::isAlive(drag.element))
        writeOwnChange([&] { drag.element->setFrame(drag.frame); });
    setCursor(Qt::ArrowCursor);
}

// The message does not say whether it pauses or resumes, so the post from beginResize has to be
// matched by one from endResize.
void TemplateCanvas::postPauseUpdates(const InvoiceTemplate& invoiceTemplate)
{
    NotificationCenter::defaultCenter().post(QString(TemplateSelectorKeys::pauseUpdatesForTemplate), invoiceTemplate.id());
}

void TemplateCanvas::beginResize(const std::shared_ptr<InvoiceTemplateElement>& element, int handle)
{
    if (!editing() || !BaseObject::isAlive(element) || m_move || m_resize)
        return;
    ResizeDrag drag{element, handle, storedFrame(*element), element->headerHeight(), element->footerHeight(),
                    DragGeometry::anchor(storedFrame(*element), handle), nullptr};
    // Line handles work on the line-items item alone; on another type no resize begins. They also
    // pause nothing, so pausedTemplate stays null.
    if (isLineHandle(handle)) {
        if (element->type() == InvoiceElementType::jobItems)
            m_resize = drag;
        return;
    }
    // Kept in the drag so that endResize reaches the same template even when the element is gone
    // by then.
    drag.pausedTemplate = aliveOrNone(element->invoiceTemplate());
    if (drag.pausedTemplate)
        postPauseUpdates(*drag.pausedTemplate);
    m_resize = drag;
}

void TemplateCanvas::trackResize(QMouseEvent* event)
{
    const ResizeDrag drag = *m_resize;
    const QPointF p = event->position();
    if (isLineHandle(drag.handle)) {
        trackSpaceLine(drag, p.y());
        return;
    }
    const QSizeF page = pageSize();
    // The corner cannot be pulled off the page: on a page 612 wide, a pointer at 640 counts as 612
    // and one at -5 as 0.
    const QPointF limited(std::clamp(p.x(), 0.0, page.width()), std::clamp(p.y(), 0.0, page.height()));
    trackCornerResize(drag, limited, !(event->modifiers() & Qt::AltModifier));
}

void TemplateCanvas::trackCornerResize(const ResizeDrag& drag, QPointF p, bool snapping)
{
    const auto& element = drag.element;
    if (!BaseObject::isAlive(element) || !drag.anchor)
        return;
    redrawOwnChange(*element);
    std::optional<QSizeF> naturalSize;
    const bool locked = isAspectLocked(*element);
    // Without a live image naturalSize stays empty, and canKeepProportions decides with the start
    // frame whether the proportions can be kept.
    if (locked)
        if (const auto image = aliveOrNone(element->image()))
            naturalSize = pictureNaturalSize(image->fileURL());
    // A picture without proportions (a side of 0) resizes like a shape.
    const DragStep step = locked && DragGeometry::canKeepProportions(drag.f0, naturalSize)
                              ? DragGeometry::resizedInProportion(drag.f0, drag.handle, *drag.anchor, p, naturalSize,
                                                                  m_snapEdges, snapping)
                              : DragGeometry::resizedFreely(*drag.anchor, p, m_snapEdges, snapping);
    if (snapping)
        showGuides(step.guides, element->frame());
    else
        m_guides.hideBoth();
    // A frame with a NaN or infinite side is not stored; the item keeps its last frame and the
    // next event calculates afresh.
    if (!isFinite(step.frame))
        return;
    writeOwnChange([&] {
        if (element->type() == InvoiceElementType::jobItems) {
            // Scaled from the heights at the start of the drag, not the current ones, so shrinking
            // and growing again in one drag does not wear them down.
            const auto [header, footer] = DragGeometry::scaledSpaces(drag.header0, drag.footer0, step.frame.height());
            element->setHeaderHeight(header);
            element->setFooterHeight(footer);
        }
        element->setFrame(step.frame);
    });
    redrawOwnChange(*element);
}

void TemplateCanvas::trackSpaceLine(const ResizeDrag& drag, double py)
{
    const auto& element = drag.element;
    if (!BaseObject::isAlive(element))
        return;
    writeOwnChange([&] {
        if (drag.handle == SelectionOverlay::headerSpace)
            element->setHeaderHeight(
                DragGeometry::headerHeightForLine(element->y(), element->h(), element->footerHeight(), py));
        else
            element->setFooterHeight(
                DragGeometry::footerHeightForLine(element->y(), element->h(), element->headerHeight(), py));
    });
    redrawOwnChange(*element);
}

void TemplateCanvas::endResize()
{
    const ResizeDrag drag = *m_resize;
    m_resize.reset();
    // Dragging a line showed no guides and paused no template, so there is nothing more to undo.
    if (isLineHandle(drag.handle))
        return;
    if (BaseObject::isAlive(drag.element) && drag.element->type() == InvoiceElementType::image) {
        // An image item's cached picture and drawn area are dropped once the resize is over, so
        // that the next drawing does not reuse them.
        forgetCachedImage(drag.element->id());
        discardDrawnArea(redrawArea(*drag.element));
    }
    m_guides.hideBoth();
    // Also when the item went meanwhile, so that the template's tile does not stay paused.
    if (BaseObject::isAlive(drag.pausedTemplate))
        postPauseUpdates(*drag.pausedTemplate);
}

} // namespace tessary
