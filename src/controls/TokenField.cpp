/*
 * Shows and edits one line that mixes literal text with token capsules, kept in a text document
 * where a capsule is a single object replacement character. The character's format carries the
 * token's type, option, menu flag and text, so the document is the only store of the value.
 * Reading walks the fragments and rebuilds a list of strings and tokens; setting a value, pasting
 * and dropping share one insert routine. Mouse code converts document positions to places in that
 * list. Layout and painting use only the character format, through a drawing object registered
 * with each document.
 */
#include "controls/TokenField.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tessary {

namespace {

// Room around a capsule's text.
constexpr double capsulePadding = 5;
// Pasted or dropped text beyond this is cut off.
constexpr qsizetype maxInsertedText = 4096;

// The display string is copied in at insertion, so measuring and painting need no token. tokenOf()
// rebuilds the token from the other three properties and must read the same ones.
QTextCharFormat capsuleFormat(const InvoiceNumberFormatObject& token)
{
    QTextCharFormat format;
    format.setObjectType(TokenCapsule::objectType);
    format.setProperty(TokenCapsule::typeProperty, static_cast<int>(token.formatType()));
    format.setProperty(TokenCapsule::optionProperty, static_cast<int>(token.formatOption()));
    format.setProperty(TokenCapsule::hideMenuProperty, token.hideMenu());
    format.setProperty(TokenCapsule::textProperty, token.displayString());
    return format;
}

std::optional<InvoiceNumberFormatObject> tokenOf(const QTextCharFormat& format)
{
    if (format.objectType() != TokenCapsule::objectType)
        return std::nullopt;
    return InvoiceNumberFormatObject(static_cast<DateFormatObjectType>(format.intProperty(TokenCapsule::typeProperty)),
                                     static_cast<DateFormatOptionType>(format.intProperty(TokenCapsule::optionProperty)),
                                     format.boolProperty(TokenCapsule::hideMenuProperty));
}

// Every key typed into a row lays out all its capsules again; their few texts are measured once
// per font.
double textWidth(const QFont& font, const QFontMetricsF& metrics, const QString& text)
{
    // Both statics are never deleted, so no font or hash is destroyed while the program exits.
    static QFont* measuredFont = new QFont(font);
    static QHash<QString, double>* widths = new QHash<QString, double>;
    // The stored widths hold for measuredFont alone, so another font empties them. So does the
    // first call after 256 texts are stored, which bounds the table.
    if (!(font == *measuredFont) || widths->size() >= 256) {
        *measuredFont = font;
        widths->clear();
    }
    if (const auto found = widths->constFind(text); found != widths->cend())
        return *found;
    const double width = metrics.horizontalAdvance(text);
    widths->insert(text, width);
    return width;
}

// One drawing object serves the documents of all fields. A layout does not own its handlers, and
// this one is never deleted, so it outlives them.
TokenCapsule& capsuleDrawing()
{
    static TokenCapsule* drawing = new TokenCapsule;
    return *drawing;
}

} // namespace

TokenField::TokenField(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(3);
    // Without a handler for this object type the layout would give capsules no size and paint
    // nothing in their place.
    document()->documentLayout()->registerHandler(TokenCapsule::objectType, &capsuleDrawing());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Text typed after a capsule must not take the capsule's format.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        // The empty format set here fails this test, so the handler cannot set itself off again.
        if (format.objectType() == TokenCapsule::objectType)
            setCurrentCharFormat(QTextCharFormat());
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_settingValue)
            emit userEdited();
    });
}

std::vector<InvoiceNumberToken> TokenField::value() const
{
    // The character count includes the final paragraph separator, which is not part of the value.
    // An empty document counts 1, giving the range 0 to 0 and an empty list.
    return tokensBetween(0, document()->characterCount() - 1);
}

// Takes the half-open range from..to of document positions. With "A", a capsule and "B" at
// positions 0, 1 and 2, the range 0 to 3 gives three entries and 1 to 2 gives only the token.
// Neighbouring pieces of text join into one string, so value() can have fewer entries than
// setValue() was given.
std::vector<InvoiceNumberToken> TokenField::tokensBetween(int from, int to) const
{
    std::vector<InvoiceNumberToken> tokens;
    QString literal;
    // Only the first block is read, so the line must stay one block: keyPressEvent() keeps Return
    // out, and insertFromMimeData() turns line breaks into spaces.
    const QTextBlock block = document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Clips the fragment to the range. A fragment at 4 of length 6, asked for 6 to 8, gives
        // start 6 and end 8, so two characters from offset 2.
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QString text = fragment.text().mid(start - fragment.position(), end - start);
        const auto token = tokenOf(fragment.charFormat());
        if (!token) {
            literal += text;
            continue;
        }
        // Equal capsules side by side have the same format and form one fragment, so each
        // replacement character in it yields a token of its own.
        for (QChar c : text) {
            if (c != QChar::ObjectReplacementCharacter) {
                literal += c;
                continue;
            }
            // The text gathered so far goes in before the token, which keeps the order; the
            // exchange leaves the string empty for what follows.
            if (!literal.isEmpty())
                tokens.emplace_back(std::exchange(literal, QString()));
            tokens.emplace_back(*token);
        }
    }
    if (!literal.isEmpty())
        tokens.emplace_back(literal);
    return tokens;
}

void TokenField::setValue(const std::vector<InvoiceNumberToken>& tokens)
{
    // Set before clear(), which already emits textChanged, and reset only after the last change,
    // so that none of it counts as the user's edit.
    m_settingValue = true;
    document()->clear();
    QTextCursor cursor(document());
    // One edit, so the line is laid out once rather than after every token.
    cursor.beginEditBlock();
    insertTokens(cursor, tokens);
    cursor.endEditBlock();
    setTextCursor(cursor);
    m_settingValue = false;
}

void TokenField::insertTokens(QTextCursor& cursor, const std::vector<InvoiceNumberToken>& tokens)
{
    for (const InvoiceNumberToken& token : tokens) {
        if (const auto* text = std::get_if<QString>(&token))
            cursor.insertText(*text, QTextCharFormat());
        else
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                              capsuleFormat(std::get<InvoiceNumberFormatObject>(token)));
    }
    // Leaves the cursor with a plain format, so that text inserted next does not take that of a
    // capsule at the end.
    cursor.setCharFormat(QTextCharFormat());
}

// The base function is not virtual: a call through a QTextEdit pointer would skip the interaction
// flags and the mouse cursor set here.
void TokenField::setReadOnly(bool readOnly)
{
    // Comes first, because it sets interaction flags of its own that the call below replaces.
    QTextEdit::setReadOnly(readOnly);
    // Read-only, the keyboard still selects and copies: Tab reaches the field, and without the
    // mouse a copy is the only way to take its tokens elsewhere.
    setTextInteractionFlags(readOnly ? Qt::TextSelectableByKeyboard : Qt::TextEditorInteraction);
    viewport()->setCursor(readOnly ? Qt::OpenHandCursor : Qt::IBeamCursor);
}

int TokenField::tokenIndexAt(int position) const
{
    // A position outside the document, such as the -1 that mousePressEvent() can pass, reads as a
    // null character and ends here.
    if (document()->characterAt(position) != QChar::ObjectReplacementCharacter)
        return -1;
    QTextCursor cursor(document());
    // A cursor reports the format of the character before it, so it has to stand just after the
    // capsule.
    cursor.setPosition(position + 1);
    if (!tokenOf(cursor.charFormat()))
        return -1;
    // The list up to and including the capsule ends with its token, so its size less one is the
    // index. With "A" before a capsule at position 1, the range 0 to 2 has two entries and the
    // index is 1.
    return static_cast<int>(tokensBetween(0, position + 1).size()) - 1;
}

// Tests each capsule character in turn with tokenIndexAt(). The index of a literal text matches
// none and gives -1, as does one past the end.
int TokenField::positionOfToken(int index) const
{
    for (int position = 0; position < document()->characterCount(); ++position)
        if (document()->characterAt(position) == QChar::ObjectReplacementCharacter && tokenIndexAt(position) == index)
            return position;
    return -1;
}

// Spans from the text cursor's place before the capsule to its place after it; an index without a
// capsule gives a null rectangle.
QRect TokenField::tokenRect(int index) const
{
    const int position = positionOfToken(index);
    if (position < 0)
        return {};
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QRect left = cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = cursorRect(cursor);
    return QRect(QPoint(left.left(), left.top()), QPoint(right.left(), left.bottom()));
}

QSize TokenField::sizeHint() const
{
    // With a font height of 16, a margin of 3 and a frame of 1 this is 16 + 6 + 2 + 6 = 30. The
    // fixed vertical size policy makes it the field's height in a layout.
    const int height = fontMetrics().height() + 2 * static_cast<int>(document()->documentMargin()) + 2 * frameWidth() + 6;
    return QSize(200, height);
}

QSize TokenField::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

// The base version is not called, so a copy carries what the delegate writes. A selection that
// covers part of a text yields just that part.
QMimeData* TokenField::createMimeDataFromSelection() const
{
    auto* mime = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (m_delegate.write)
        m_delegate.write(tokensBetween(cursor.selectionStart(), cursor.selectionEnd()), *mime);
    return mime;
}

bool TokenField::canInsertFromMimeData(const QMimeData* source) const
{
    return (!m_delegate.mimeType.isEmpty() && source->hasFormat(m_delegate.mimeType)) || source->hasText();
}

void TokenField::insertFromMimeData(const QMimeData* source)
{
    std::vector<InvoiceNumberToken> tokens;
    // Data of the delegate's type wins over text, so a source that offers both is inserted once.
    if (!m_delegate.mimeType.isEmpty() && source->hasFormat(m_delegate.mimeType)) {
        if (m_delegate.read)
            for (const auto& token : m_delegate.read(*source))
                tokens.emplace_back(token);
    } else if (source->hasText()) {
        // One line: line breaks become spaces.
        QString text = source->text().left(maxInsertedText);
        // The pair goes first, so that "a\r\nb" becomes "a b" with one space rather than two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        // This character stands for a capsule in the document, so it is not let in as text.
        text.remove(QChar::ObjectReplacementCharacter);
        if (!text.isEmpty())
            tokens.emplace_back(text);
    }
    // Returns before the selection is removed: a paste that brings nothing leaves the selected
    // text in place.
    if (tokens.empty())
        return;
    QTextCursor cursor = textCursor();
    // Removal and insertion form one edit, undone in one step. m_settingValue stays false, so
    // userEdited goes out.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertTokens(cursor, tokens);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

bool TokenField::acceptsDrag(const QObject* source, const QMimeData& data, const QString& tokenType)
{
    // Qt gives a null source for a drag that began in another application.
    if (!source)
        return false;
    // Without data of the token type, having text is enough. Data that does have the type is
    // judged only by its source below, even if it carries text too.
    if (tokenType.isEmpty() || !data.hasFormat(tokenType))
        return data.hasText();
    // The source may be a widget inside a field, such as its viewport, so its parents are tried as
    // well.
    for (const QObject* object = source; object; object = object->parent())
        if (qobject_cast<const TokenField*>(object))
            return true;
    return false;
}

bool TokenField::acceptsDrop(const QDropEvent& event) const
{
    return event.mimeData() && acceptsDrag(event.source(), *event.mimeData(), m_delegate.mimeType);
}

void TokenField::dragEnterEvent(QDragEnterEvent* event)
{
    // The base class looks only at the data, through canInsertFromMimeData(), so the source has to
    // be checked here, and again on move and drop.
    if (!acceptsDrop(*event)) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void TokenField::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrop(*event)) {
        event->ignore();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void TokenField::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(*event)) {
        event->ignore();
        return;
    }
    QTextEdit::dropEvent(event);
}

void TokenField::keyPressEvent(QKeyEvent* event)
{
    // One line: Return and Enter go to the window (its default button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TokenField::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    // Only a read-only field drags its whole value; in an editable one the base class handles the
    // press and any drag of the selection.
    m_dragArmed = isReadOnly() && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton) {
        // This gives the nearest gap between characters. For a capsule at position 4, a press on
        // its right half gives 5, and only the second candidate finds it.
        const int position = cursorForPosition(m_pressPosition).position();
        // The click may land on either side of the capsule's character.
        for (int candidate : {position, position - 1}) {
            const int index = tokenIndexAt(candidate);
            if (index < 0)
                continue;
            // tokenIndexAt() gives only places of tokens, and the whole value starts with the same
            // entries as the range it counted, so this cannot meet a string.
            const auto& token = std::get<InvoiceNumberFormatObject>(value()[static_cast<size_t>(index)]);
            const QRect rect = tokenRect(index);
            // The indicator's zone ends at the capsule's right edge: with that at x = 100, presses
            // from x = 88 on ask for the menu.
            if (!token.hideMenu() && rect.contains(m_pressPosition)
                && m_pressPosition.x() >= rect.right() - TokenCapsule::indicatorWidth) {
                emit tokenMenuRequested(index, viewport()->mapToGlobal(rect.bottomLeft()));
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

void TokenField::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragArmed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before exec(), which runs an event loop of its own, so that further moves of
        // the same press start no second drag.
        m_dragArmed = false;
        auto* mime = new QMimeData;
        if (m_delegate.write)
            m_delegate.write(value(), *mime);
        auto* drag = new QDrag(this);
        // The drag takes ownership of the data.
        drag->setMimeData(mime);
        drag->setPixmap(viewport()->grab());
        drag->exec(Qt::CopyAction);
        return;
    }
    QTextEdit::mouseMoveEvent(event);
}

QSizeF TokenCapsule::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    const QFont font = document->defaultFont();
    const QFontMetricsF metrics(font);
    // A text 40 wide gives 40 + 10 = 50, or 62 with the menu indicator. drawObject() must take off
    // the same amounts.
    double width = textWidth(font, metrics, charFormat.stringProperty(textProperty)) + 2 * capsulePadding;
    if (!charFormat.boolProperty(hideMenuProperty))
        width += indicatorWidth;
    return QSizeF(width, metrics.height());
}

void TokenCapsule::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int, const QTextFormat& format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlphaF(0.18f);
    QColor border = palette.color(QPalette::Highlight);
    border.setAlphaF(0.55f);
    // Moved in by half a pixel, so the one-pixel border lies inside the capsule's rectangle
    // instead of straddling its edge.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 4, 4);
    painter->setFont(document->defaultFont());
    painter->setPen(palette.color(QPalette::Text));
    const bool menu = !charFormat.boolProperty(hideMenuProperty);
    // Undoes the sum in intrinsicSize(): of a width of 62, 5 go at the left and 17 at the right,
    // leaving 40 for the text.
    QRectF textRect = rect.adjusted(capsulePadding, 0, -capsulePadding - (menu ? indicatorWidth : 0), 0);
    painter->drawText(textRect, Qt::AlignCenter, charFormat.stringProperty(textProperty));
    if (menu) {
        // A small downward triangle.
        const double x = rect.right() - capsulePadding - indicatorWidth / 2.0;
        const double y = rect.center().y();
        QPainterPath triangle;
        triangle.moveTo(x - 3.5, y - 1.5);
        triangle.lineTo(x + 3.5, y - 1.5);
        triangle.lineTo(x, y + 2.5);
        triangle.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Text));
        painter->drawPath(triangle);
    }
    painter->restore();
}

} // namespace tessary
