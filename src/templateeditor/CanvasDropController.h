#pragma once
#include <QObject>
#include <QPointF>
#include <QString>
#include <memory>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace tessary {

class CanvasInlineTextEditor;
class InvoiceTemplateElement;
class TemplateCanvas;

// Drops on the page of a user template: a tile makes a new item of its kind at the drop point
// (the Image tile asks for a picture first); picture and PDF files and picture data from other
// programs become picture items fitted to the page. While a drag passes over a text item, the item
// opens for inline editing, so that a tile's token can be dropped into its text.
class CanvasDropController : public QObject {
    Q_OBJECT
public:
    CanvasDropController(TemplateCanvas& canvas, CanvasInlineTextEditor& textEditor);
    // Gives the canvas its inline text editor and its drops; both live as long as the canvas.
    static CanvasDropController& attach(TemplateCanvas& canvas);

    // The size of a picture of that native size on a page of that size: scaled down, proportions
    // kept, to fit the page's width and then its height; at least 1 × 1.
    static QSizeF fittedSize(QSizeF native, QSizeF page);

    // What the canvas's drag events come to; public for tests, whose drags have no source.
    void dragMoved(QPointF location);
    void drop(const QMimeData& mime, QPointF point, bool fromThisProcess);

    // Asks for a picture file in the open panel, then adds it at the point.
    void chooseImage(QPointF point);
    // One picture item from a picture or PDF file, centred on the point and selected, in one
    // write. A name, when given, replaces the file's.
    void addImageElement(const QString& file, QPointF point, const QString& name = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptDrag(QDragMoveEvent& event);
    // Hands a drop on the open inline editor to its text view; false when it lies elsewhere.
    bool dropIntoTextView(QDropEvent& event);
    void updateTextEditingForDrag(QPointF location);
    // After the hops a file takes on the work queue, so several files keep their order.
    void addImageLater(const QString& file, QPointF point, const QString& name, bool removeAfterwards);

    TemplateCanvas& m_canvas;
    CanvasInlineTextEditor& m_textEditor;
};

} // namespace tessary
