/*
 * Lays a live text view over a text item and puts the typed text back into the item when the edit
 * ends. beginTextEditing fills the view from the item's token string and places it over the frame;
 * endTextEditing turns the capsules back into tokens, passes them to writeBack and hides the view
 * through close. The Done button, a lost focus, a drop, a drag leaving and the application's
 * quitting lead there too. The views are kept hidden between edits, so m_shown tells whether an
 * edit is open.
 */
#include "templateeditor/CanvasInlineTextEditor.h"
#include "invoicerender/ElementColor.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TokenTextView.h"
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <cstdio>
#include <exception>

namespace tessary {

namespace {
bool isTextItem(const InvoiceTemplateElement& element)
{
    return element.type() == InvoiceElementType::text;
}
} // namespace

CanvasInlineTextEditor::CanvasInlineTextEditor(TemplateCanvas& canvas) : QObject(&canvas), m_canvas(canvas)
{
    // Quitting takes the focus from the active window only, and this edit may be open in another.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { endTextEditing(); });
}

CanvasInlineTextEditor::~CanvasInlineTextEditor() = default;

bool CanvasInlineTextEditor::isEditing() const
{
    // The view is held by a guarded pointer, which turns null if the view is destroyed, so the
    // flag alone would not do.
    return m_shown && m_textView;
}

QTextEdit* CanvasInlineTextEditor::textView()
{
    makeViews();
    return m_textView;
}

QPushButton* CanvasInlineTextEditor::doneButton()
{
    makeViews();
    return m_doneButton;
}

void CanvasInlineTextEditor::makeViews()
{
    if (m_textView)
        return;
    m_textView = new TokenTextView;
    m_textView->setParent(&m_canvas);
    m_textView->hide();
    m_textView->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_textView->setLineWidth(1);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->verticalScrollBar()->setAttribute(Qt::WA_MacSmallSize);
    m_textView->setAcceptRichText(false);
    // The background is the first shown template's, so the item's own drawing does not show through.
    const auto shown = m_canvas.invoiceTemplate();
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, BaseObject::isAlive(shown) ? elementColor(shown->backgroundColorData()) : QColor(Qt::white));
    m_textView->setPalette(palette);
    // Focus events come to the text view itself, drag and drop events to its viewport, so the
    // filter has to sit on both.
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this);

    m_doneButton = new QPushButton(tr("Done"), &m_canvas);
    m_doneButton->hide();
    connect(m_doneButton, &QPushButton::clicked, this, [this] { endTextEditing(); });
}

void CanvasInlineTextEditor::beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    // Comes before m_element changes, so that text typed for an earlier item is written to that
    // item and not to the new one.
    endTextEditing();
    if (!m_canvas.editing() || !BaseObject::isAlive(element) || !isTextItem(*element))
        return;
    makeViews();
    m_element = element;

    // Laid out against the page's 72-dpi device, so the text wraps as the page draws it.
    QTextDocument& document = *m_textView->document();
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    const AttributedText& text = element->tokenString();
    const TextAttributes& attributes = text.attributes();
    const AttributedText referenced(text.text(), text.placeholderLabels(),
                                    TextAttributes{InvoiceText::referenceFont(attributes.font), attributes.foregroundColor,
                                                   attributes.alignment, attributes.lineSpacing});
    PlaceholderCapsules::fill(document, referenced);
    PlaceholderCapsules::setTintColor(document, attributes.foregroundColor);
    m_textView->setTextColor(attributes.foregroundColor);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Text, attributes.foregroundColor);
    m_textView->setPalette(palette);

    const QRect frame = element->frame().toRect();
    // One unit larger on each side, which is the room the view's own border takes: a 100 × 20
    // frame at 10, 10 gets a 102 × 22 view at 9, 9.
    m_textView->setGeometry(frame.adjusted(-1, -1, 1, 1));
    // The button ends 7 units to the right of the frame and starts 6 below it: a frame from x =
    // 100 to 300 puts it from 237 to 307.
    m_doneButton->setGeometry(frame.x() + frame.width() - 63, frame.y() + frame.height() + 6, 70, 27);
    m_doneButton->show();
    m_doneButton->raise();
    m_textView->show();
    m_textView->raise();
    m_shown = true;
    m_canvas.redrawPageArea(m_canvas.redrawArea(*element));
    m_textView->verticalScrollBar()->setValue(0);
    m_textView->setFocus(Qt::OtherFocusReason);
    m_textView->selectAll();
}

void CanvasInlineTextEditor::endTextEditing()
{
    const auto shown = m_canvas.invoiceTemplate();
    if (shown && !BaseObject::isAlive(shown))
        return;
    if (!isEditing())
        return;
    auto element = m_element;
    // An item deleted during the edit has nowhere to take the text, so the views are just closed.
    if (BaseObject::isAlive(element)) {
        const QString text = PlaceholderCapsules::tokenString(*m_textView->document());
        // After a failed write the views stay open with the text in them, and m_element still
        // names the item, so the edit can be ended again.
        if (!writeBack(element, text))
            return;
        m_element.reset();
    }
    close();
}

bool CanvasInlineTextEditor::writeBack(const std::shared_ptr<InvoiceTemplateElement>& element, const QString& text)
{
    db::Database& database = db::Database::defaultDatabase();
    // The result is true before the queued write has run, so the caller closes the editor at once.
    // The queued function holds its own copies of item and text, since the view may be showing
    // another item by then.
    if (database.isInWriteTransaction()) {
        // Ended from inside another write: the text goes in on the next turn, if the item lives.
        MainQueue::async([element, text] {
            if (!BaseObject::isAlive(element))
                return;
            db::Database::defaultDatabase().write([&] {
                element->setText(text);
                element->clearCachedStrings();
            });
        });
        return true;
    }
    try {
        database.write([&] {
            element->setText(text);
            element->clearCachedStrings();
        });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "An error occurred: %s\n", error.what());
        return false;
    }
    return true;
}

void CanvasInlineTextEditor::close()
{
    // Cleared before the view is hidden: hiding a focused view sends it a FocusOut, and the event
    // filter would otherwise queue another end of the edit.
    m_shown = false;
    if (m_textView) {
        // Read before hiding, which takes the focus away. The canvas then gets the keyboard, not
        // whichever widget comes next.
        const bool hadFocus = m_textView->hasFocus();
        m_textView->hide();
        if (hadFocus)
            m_canvas.setFocus(Qt::OtherFocusReason);
    }
    if (m_doneButton)
        m_doneButton->hide();
}

bool CanvasInlineTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Moving to another window leaves the edit open as well. The end is queued, so the view is not
    // hidden in the middle of the focus change.
    case QEvent::FocusOut:
        // Losing the keyboard to another control ends the edit; a pop-up of the view itself does not.
        if (watched == m_textView && isEditing()
            && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            MainQueue::async([this] { endTextEditing(); }, this);
        break;
    // The filter sees the event before the view does, so ending here directly would write back the
    // text without the dropped token.
    case QEvent::Drop:
    case QEvent::DragLeave:
        // A tile dropped into the text, or a drag leaving it: the text view takes the drop first.
        if (isEditing())
            MainQueue::async([this] { endTextEditing(); }, this);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
