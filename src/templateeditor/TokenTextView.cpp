#include "templateeditor/TokenTextView.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "templateeditor/CapsuleRecord.h"
#include "templateeditor/TokenPaste.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace tessary {

TokenTextView::TokenTextView(QWidget* parent) : QTextEdit(parent), m_capsules(new CapsuleRecord(*document()))
{
    setAcceptRichText(false);
    PlaceholderCapsules::registerHandler(*document());
}

std::optional<int> TokenTextView::characterIndexAt(QPoint viewportPoint) const
{
    const QTextDocument* doc = document();
    if (doc->isEmpty())
        return std::nullopt;
    const QPointF point(viewportPoint.x() + horizontalScrollBar()->value(), viewportPoint.y() + verticalScrollBar()->value());
    // The block under the point, else the nearest above it.
    QTextBlock block = doc->begin();
    for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
        if (doc->documentLayout()->blockBoundingRect(next).top() > point.y())
            break;
        block = next;
    }
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return block.position();
    QTextLine line = layout->lineAt(0);
    for (int i = 1; i < layout->lineCount(); ++i) {
        if (layout->lineAt(i).y() + blockRect.top() > point.y())
            break;
        line = layout->lineAt(i);
    }
    int offset = line.xToCursor(point.x() - blockRect.left(), QTextLine::CursorOnCharacter);
    // Past the line's end the nearest character is its last one.
    if (line.textLength() > 0)
        offset = std::min(offset, line.textStart() + line.textLength() - 1);
    return block.position() + offset;
}

bool TokenTextView::insertDropped(const QMimeData& data, QPoint viewportPoint)
{
    if (!canInsertFromMimeData(&data))
        return false;
    setTextCursor(cursorForPosition(viewportPoint));
    insertFromMimeData(&data);
    return true;
}

QMimeData* TokenTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(m_capsules->tokenString(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool TokenTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || QTextEdit::canInsertFromMimeData(source);
}

QTextCharFormat TokenTextView::pastedFormat() const
{
    // An empty text has no first character; the view's current format stands in for it.
    if (document()->isEmpty())
        return currentCharFormat();
    QTextCursor first(document());
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return first.charFormat();
}

void TokenTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    // One step on the undo stack, as a typed replacement is.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int start = cursor.position();
    std::vector<CapsulePlace> placed;
    TokenPaste::insert(cursor, source->text(), pastedFormat(), &placed);
    // The document reports the edit when it ends; what the paste placed need not be read again.
    m_capsules->expect(start, cursor.position() - start, std::move(placed));
    cursor.endEditBlock();
    m_capsules->forgetExpectation();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TokenTextView::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->button() == Qt::LeftButton ? std::optional(event->position().toPoint()) : std::nullopt;
    QTextEdit::mousePressEvent(event);
}

void TokenTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    const std::optional<QPoint> pressed = std::exchange(m_pressPoint, std::nullopt);
    // Only a click picks a capsule; a drag keeps the range it selected.
    if (!pressed || event->button() != Qt::LeftButton
        || (event->position().toPoint() - *pressed).manhattanLength() >= QApplication::startDragDistance())
        return;
    const std::optional<int> index = characterIndexAt(*pressed);
    if (!index || !PlaceholderCapsules::placeholder(*index, *document()))
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(*index);
    cursor.setPosition(*index + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TokenTextView::paintEvent(QPaintEvent* event)
{
    // Capsules learn whether they are selected from the document as they are drawn; rewriting
    // their formats would put every selection change on the undo stack.
    const QTextCursor cursor = textCursor();
    PlaceholderCapsules::setSelectedRange(*document(), cursor.selectionStart(), cursor.selectionEnd());
    QTextEdit::paintEvent(event);
}

} // namespace tessary
