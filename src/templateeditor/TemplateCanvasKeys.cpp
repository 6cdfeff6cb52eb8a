// The canvas's keys (arrows nudge, Backspace deletes after asking) and deleting items.
#include "controls/Alert.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "templateeditor/ElementNudge.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorKeys.h"
#include <QKeyEvent>

namespace tessary {

namespace {
// Turns the arrow keys into nudges of the selected item and Backspace into its removal. claimsKey
// decides whether a key belongs to the canvas, and handleKeyEquivalent acts on it by writing a new
// origin or by asking before a deletion. Whether asked for or not, a deletion ends in
// deleteElement inside one database write, with the selection cleared just before. The line-items
// item is refused on both deletion paths.
std::optional<NudgeDirection> nudgeDirection(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return NudgeDirection::left;
    case Qt::Key_Right:
        return NudgeDirection::right;
    case Qt::Key_Down:
        return NudgeDirection::down;
    case Qt::Key_Up:
        return NudgeDirection::up;
    default:
        return std::nullopt;
    }
}

// The template's line-items item never goes, whatever its stored kind says.
bool isLineItems(const InvoiceTemplateElement& element)
{
    if (element.type() == InvoiceElementType::jobItems)
        return true;
    // An element of another type still counts when its live template names this very object as its
    // line-items element; the comparison is by address.
    const auto owner = aliveOrNone(element.invoiceTemplate());
    return owner && owner->jobItemsElement().get() == &element;
}
} // namespace

bool TemplateCanvas::claimsKey(const QKeyEvent& event) const
{
    if (!editing() || !hasFocus() || !BaseObject::isAlive(selectedElement()))
        return false;
    // Modifiers play no part here, so Ctrl+Left is claimed too and nudges like a plain Left.
    return nudgeDirection(event.key()) || event.key() == Qt::Key_Backspace;
}

bool TemplateCanvas::handleKeyEquivalent(const QKeyEvent& event)
{
    if (!claimsKey(event))
        return false;
    const auto element = selectedElement();
    // Redrawn on both sides of the write: this call covers the place the item leaves, the later
    // one the place it reaches.
    redrawOwnChange(*element);
    if (const auto direction = nudgeDirection(event.key())) {
        const int step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
        const auto owner = aliveOrNone(element->invoiceTemplate());
        const std::optional<QSizeF> paper = owner ? std::optional<QSizeF>(owner->paperSize()) : std::nullopt;
        const QPoint origin = nudgedOrigin(QPoint(int(element->x()), int(element->y())),
                                           QSize(int(element->w()), int(element->h())), *direction, step, paper);
        writeOwnChange([&] {
            element->setX(origin.x());
            element->setY(origin.y());
        });
        redrawOwnChange(*element);
        return true;
    }
    // Returning true reports the key as handled although nothing is deleted.
    if (event.modifiers() & Qt::ControlModifier || isLineItems(*element))
        return true;
    confirmDeleteSelectedElement();
    return true;
}

void TemplateCanvas::confirmDeleteSelectedElement()
{
    const auto element = aliveOrNone(selectedElement());
    if (!element || isLineItems(*element))
        return;
    Alert alert(this);
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(deleteElementMessageText(element->typeName()));
    alert.setInformativeText(deleteElementInformativeText(element->name()));
    QAbstractButton* remove = alert.addButton(kDeleteButtonTitle);
    alert.addButton(kCancelButtonTitle);
    if (alert.runModal() != remove)
        return;
    // The local shared pointer keeps the object valid once the selection has let go of it.
    selectElement(nullptr);
    // The alert's own loop may have let the item go meanwhile.
    if (BaseObject::isAlive(element)) {
        db::Database& database = db::Database::defaultDatabase();
        database.write([&] { deleteElement(*element, database); });
    }
}

// Besides a live, ordinary item this needs an editable template, which
// confirmDeleteSelectedElement does not check itself.
bool TemplateCanvas::canDeleteSelectedElement() const
{
    const auto owner = aliveOrNone(invoiceTemplate());
    const auto element = aliveOrNone(selectedElement());
    return owner && owner->isEditable() && element && !isLineItems(*element);
}

void TemplateCanvas::deleteSelectedElement()
{
    if (!canDeleteSelectedElement())
        return;
    const auto element = selectedElement();
    selectElement(nullptr);
    db::Database& database = db::Database::defaultDatabase();
    database.write([&] { deleteElement(*element, database); });
}

// Has to run inside an open write, as both callers arrange; an item without an image loses just
// its own record.
void TemplateCanvas::deleteElement(InvoiceTemplateElement& element, db::Database& database)
{
    if (const auto image = element.image()) {
        // The image removes its own file, so this comes before its record goes.
        image->removeImageFile();
        database.remove(image);
    }
    database.remove(element);
}

} // namespace tessary
