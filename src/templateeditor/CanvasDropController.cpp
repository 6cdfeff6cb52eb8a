/*
 * Turns drags and drops over the template canvas into inline text or new elements. An event filter
 * on the canvas handles the drag events: moves open the inline editor over a text element, and a
 * drop is offered to that editor before the canvas takes it. On the canvas, an item payload adds
 * an element or asks for a picture, while outside files and pictures are queued and end in
 * addImageElement. Elements are added inside the canvas's writeOwnChange and selected there.
 */
#include "templateeditor/CanvasDropController.h"
#include "controls/FilePanels.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/CanvasInlineTextEditor.h"
#include "templateeditor/DropsFolder.h"
#include "templateeditor/InvoiceItemDragPayload.h"
#include "templateeditor/OutsideDropReader.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TokenTextView.h"
#include <QBuffer>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <cstdio>

namespace tessary {

namespace {
bool contains(const QRectF& frame, QPointF point)
{
    // Half-open, as the canvas's own hit test.
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() && point.y() < frame.bottom();
}
} // namespace

CanvasDropController::CanvasDropController(TemplateCanvas& canvas, CanvasInlineTextEditor& textEditor)
    : QObject(&canvas), m_canvas(canvas), m_textEditor(textEditor)
{
    canvas.installEventFilter(this);
}

// The controller's QObject parent is the canvas, which deletes it, so the returned reference is
// good only while the canvas lives.
CanvasDropController& CanvasDropController::attach(TemplateCanvas& canvas)
{
    auto* editor = new CanvasInlineTextEditor(canvas);
    canvas.setTextEditor(editor);
    return *new CanvasDropController(canvas, *editor);
}

// Shrinks in proportion to fit the page and enlarges only sides below 1. A 400 by 200 picture on a
// 200 by 50 page becomes 200 by 100 by width, then 100 by 50 by height; the second step only
// narrows it, so the width still fits. The floor of 1 keeps an extremely thin picture from losing
// a side.
QSizeF CanvasDropController::fittedSize(QSizeF native, QSizeF page)
{
    double w = native.width();
    double h = native.height();
    if (page.width() < w) {
        h = h * page.width() / w;
        w = page.width();
    }
    if (page.height() < h) {
        w = w * page.height() / h;
        h = page.height();
    }
    return QSizeF(std::max(w, 1.0), std::max(h, 1.0));
}

bool CanvasDropController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
        // A drag starts with no edit open; the moves that follow decide which element gets the
        // editor.
        m_textEditor.endTextEditing();
        acceptDrag(*static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragMove:
        acceptDrag(*static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        // The pointer may have gone into the inline editor, which ends the edit itself.
        return true;
    case QEvent::Drop: {
        auto& dropEvent = *static_cast<QDropEvent*>(event);
        if (!m_canvas.editing() || !dropEvent.mimeData()) {
            dropEvent.ignore();
            return true;
        }
        if (dropIntoTextView(dropEvent))
            return true;
        dropEvent.setDropAction(Qt::CopyAction);
        dropEvent.accept();
        // Our type counts only from drags of this process.
        drop(*dropEvent.mimeData(), dropEvent.position(), dropEvent.source() != nullptr);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool CanvasDropController::dropIntoTextView(QDropEvent& event)
{
    // The window system looks for a drop's target only when the pointer moves, so an editor that
    // a drag opened under a still pointer leaves the drop to the canvas.
    if (!m_textEditor.isEditing())
        return false;
    auto* textView = qobject_cast<TokenTextView*>(m_textEditor.textView());
    const QPoint point = event.position().toPoint();
    // Insertion comes last in the condition because it has an effect: it runs only with the point
    // inside the view. If the view refuses the data, false sends the same drop on to the canvas.
    if (!textView || !textView->geometry().contains(point)
        || !textView->insertDropped(*event.mimeData(), textView->viewport()->mapFrom(&m_canvas, point)))
        return false;
    m_textEditor.endTextEditing();
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void CanvasDropController::acceptDrag(QDragMoveEvent& event)
{
    if (!m_canvas.editing()) {
        event.ignore();
        return;
    }
    // DragEnter comes through here too, but only a move may open the editor.
    if (event.type() == QEvent::DragMove)
        dragMoved(event.position());
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

void CanvasDropController::dragMoved(QPointF location)
{
    updateTextEditingForDrag(location);
}

void CanvasDropController::updateTextEditingForDrag(QPointF location)
{
    if (m_textEditor.isEditing()) {
        const auto edited = m_textEditor.editedElement();
        // The edit stays open while the pointer is inside the element's frame. Once it ends,
        // control falls through to the lookup below, so a single move can pass from one text
        // element to its neighbour.
        if (BaseObject::isAlive(edited) && !contains(edited->frame(), location))
            m_textEditor.endTextEditing();
        if (m_textEditor.isEditing())
            return;
    }
    const auto under = m_canvas.elementAt(location);
    if (under && under->type() == InvoiceElementType::text)
        m_textEditor.beginTextEditing(under);
}

void CanvasDropController::drop(const QMimeData& mime, QPointF point, bool fromThisProcess)
{
    if (!m_canvas.editing())
        return;
    m_textEditor.endTextEditing();
    const auto type = InvoiceItemDragPayload::read(mime, fromThisProcess);
    const auto shown = m_canvas.invoiceTemplate();
    if (type && BaseObject::isAlive(shown)) {
        // A picture item has no content yet, so nothing is added until a file is chosen.
        if (*type == InvoiceLayoutItemType::customImage) {
            chooseImage(point);
            return;
        }
        // Selecting the new item redraws its area, which is all the write changes on the page.
        m_canvas.writeOwnChange([&] {
            db::Database& database = db::Database::defaultDatabase();
            m_canvas.selectAddedElement(shown->addElement(*type, point, database));
        });
        return;
    }
    const OutsideDrop outside = OutsideDropReader::read(mime);
    // Dropped files stay where they are and lend the element their own name, hence the empty name
    // and no removal.
    for (const QString& file : outside.files)
        addImageLater(file, point, {}, false);
    for (const DroppedImageData& image : outside.images) {
        QString error;
        // Bytes that came with the drop are saved unchanged; only a picture without them is
        // encoded, as PNG.
        const QByteArray bytes = image.bytes.isEmpty() ? [&] {
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            image.image.save(&buffer, "PNG");
            return encoded;
        }()
                                                       : image.bytes;
        const auto saved = DropsFolder::save(image.name, bytes, &error);
        if (!saved) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            continue;
        }
        addImageLater(*saved, point, displayName(InvoiceLayoutItemType::customImage), true);
    }
}

// The inner block is queued only when the outer one runs, so the import never happens inside the
// drop handler. The controller may be gone by then, hence the guarded pointer. Removal stands
// outside that check, so a saved drop is deleted either way, and after the import that reads it.
void CanvasDropController::addImageLater(const QString& file, QPointF point, const QString& name, bool removeAfterwards)
{
    QPointer<CanvasDropController> self(this);
    MainQueue::async([self, file, point, name, removeAfterwards] {
        MainQueue::async([self, file, point, name, removeAfterwards] {
            if (self)
                self->addImageElement(file, point, name);
            if (removeAfterwards)
                DropsFolder::remove(file);
        });
    });
}

void CanvasDropController::chooseImage(QPointF point)
{
    QWidget* window = m_canvas.window();
    if (!window)
        return;
    FileRequest request;
    request.title = tr("Choose a Picture");
    request.nameFilter = OpenPanel::imageNameFilter();
    QPointer<CanvasDropController> self(this);
    // The panel answers later, when the controller may no longer exist; an empty path adds
    // nothing.
    OpenPanel::shared().begin(window, request, [self, point](const QString& path) {
        if (self && !path.isEmpty())
            self->addImageLater(path, point, {}, false);
    });
}

void CanvasDropController::addImageElement(const QString& file, QPointF point, const QString& name)
{
    // The template is fetched again because time has passed since the drop and the earlier one may
    // have been replaced or deleted.
    const auto shown = m_canvas.invoiceTemplate();
    if (!BaseObject::isAlive(shown))
        return;
    m_canvas.writeOwnChange([&] {
        db::Database& database = db::Database::defaultDatabase();
        auto element = shown->addElement(InvoiceLayoutItemType::customImage, point, database);
        // Stays 1 by 1 if the element has no live image, so the frame below still has a size.
        QSizeF native(1, 1);
        if (auto image = aliveOrNone(element->image())) {
            // The page shows the picture as decoded here instead of reading the stored copy back.
            const QImage stored = image->setImageFromFile(file, true);
            m_canvas.handDecodedPicture(image->fileURL(), stored);
            native = image->nativeSize();
        }
        element->setName(name.isEmpty() ? QFileInfo(file).completeBaseName() : name);
        const QSizeF size = fittedSize(native, m_canvas.pageSize());
        // Replaces the initial frame with one centred on the drop point: a 60 by 40 picture
        // dropped at (100, 80) starts at (70, 60). Only the size is fitted to the page, so a drop
        // near an edge can reach past it.
        element->setFrame(QRectF(point.x() - size.width() / 2, point.y() - size.height() / 2, size.width(), size.height()));
        m_canvas.selectAddedElement(element);
    });
}

} // namespace tessary
