/*
 * Holds one layout item for a settings pane, follows its changes in the database and writes field
 * edits back to it. An edit goes from a control's signal through finishedEdit and a range check to
 * run, which calls write at once or a turn later. Database changes come back through the token as
 * elementChanged or elementDeleted. Setting the item neither observes it nor fills the controls;
 * observeElement and updateUI are separate calls. Commits that skip the pane's own token bring no
 * elementChanged, so the code that makes them must refresh the controls itself.
 */
#include "templateeditor/LayoutItemPane.h"
#include "app/ObservationError.h"
#include "controls/RefusalMark.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace tessary {

namespace {

// The state setText leaves a field in: the cursor after the text, nothing selected, no undo.
bool showsTextAsSet(const QLineEdit& field)
{
    // For "12.5" this means the cursor at 4. In any other state setText has a visible or undo
    // effect, so showText may not skip it.
    return field.cursorPosition() == field.text().size() && !field.hasSelectedText() && !field.isUndoAvailable()
           && !field.isRedoAvailable();
}

} // namespace

LayoutItemPane::LayoutItemPane(QWidget* parent)
    : QWidget(parent)
{
}

LayoutItemPane::~LayoutItemPane() { m_token.invalidate(); }

void LayoutItemPane::setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    // A refusal belongs to the item it was typed for, even when the next item shows the same value.
    if (element != m_templateElement)
        for (QLineEdit* field : findChildren<QLineEdit*>())
            RefusalMark::clear(field);
    m_templateElement = element;
}

void LayoutItemPane::dropToken() { m_token = db::NotificationToken(); }

bool LayoutItemPane::isObserving() const { return m_token.isValid(); }

void LayoutItemPane::observeElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    // The pane may be destroyed before the queued work or a later notification runs, so both hold
    // a QPointer and test it first.
    MainQueue::async(
        [pane = QPointer<LayoutItemPane>(this), element] {
            if (!pane)
                return;
            // The old observation ends before the new item is tested, so passing no item, or a
            // deleted one, simply stops observing.
            pane->dropToken();
            if (!BaseObject::isAlive(element))
                return;
            pane->m_token = element->observe([pane](const db::ObjectChange& change) {
                if (!pane)
                    return;
                switch (change.kind) {
                case db::ObjectChange::Kind::Change:
                    pane->elementChanged();
                    break;
                case db::ObjectChange::Kind::Deleted:
                    pane->elementDeleted();
                    break;
                case db::ObjectChange::Kind::Error:
                    printObservationError(change.error);
                    break;
                }
            });
        },
        this);
}

std::shared_ptr<InvoiceTemplateElement> LayoutItemPane::liveElement() const
{
    return BaseObject::isAlive(m_templateElement) ? m_templateElement : nullptr;
}

bool LayoutItemPane::isEditable() const
{
    const auto element = liveElement();
    const auto owner = element ? element->invoiceTemplate() : nullptr;
    // An item without a live template counts as read-only, as does one whose template is not
    // editable.
    return BaseObject::isAlive(owner) && owner->isEditable();
}

void LayoutItemPane::elementDeleted()
{
    // The item must go before updateUI runs, so that the pane fills itself from no item rather
    // than from the deleted one.
    m_templateElement.reset();
    dropToken();
    updateUI();
    // With no item the queued turn only drops the token, which also ends an observation set up
    // between now and then.
    observeElement(nullptr);
}

void LayoutItemPane::write(const std::shared_ptr<InvoiceTemplateElement>& element, Commit commit,
                           const std::function<void(InvoiceTemplateElement&)>& change)
{
    // A deferred write can find its item deleted in the meantime; the test comes before
    // beginWrite, so no empty write is opened.
    if (!BaseObject::isAlive(element))
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    // The change runs before write returns, which is why callers can pass lambdas that capture
    // their locals by reference.
    change(*element);
    if (commit == Commit::skippingOwnToken)
        database.commitWrite({&m_token});
    else
        database.commitWrite();
}

void LayoutItemPane::run(Turn turn, std::function<void()> work)
{
    if (turn == Turn::now)
        work();
    else
        MainQueue::async(std::move(work), this);
}

std::shared_ptr<InvoiceTemplateElement> LayoutItemPane::finishedEdit(QLineEdit* field)
{
    // Tabbing through a field, or leaving it unchanged, writes nothing.
    if (!field->isModified())
        return nullptr;
    // Return and a later loss of focus can both end the same edit; with the flag cleared the
    // second finds nothing to write. It also lets showText replace the text while the field still
    // has focus.
    field->setModified(false);
    return liveElement();
}

void LayoutItemPane::onWholeNumberEdited(QLineEdit* field, ClosedRange<int64_t> range, IntegerField stored, Turn turn,
                                         Commit commit, std::function<void(InvoiceTemplateElement&, int64_t)> store)
{
    connect(field, &QLineEdit::editingFinished, this, [=, this] {
        const auto element = finishedEdit(field);
        if (!element)
            return;
        const std::optional<int64_t> value = LayoutItemFieldInput::wholeNumber(field->text(), range);
        if (!value) {
            // A refused edit writes nothing: the stored value is handed over to be shown again,
            // with the reason worked out from the text as typed.
            LayoutItemFieldInput::refuse(field, QString::number(((*element).*stored)()),
                                         LayoutItemFieldInput::wholeNumberRefusal(field->text(), range));
            return;
        }
        RefusalMark::clear(field);
        // The outer lambda copies the item and the value because it may run a turn later, when the
        // field could already show another item.
        run(turn, [=, this] { write(element, commit, [&](InvoiceTemplateElement& e) { store(e, *value); }); });
    });
}

void LayoutItemPane::onNumberEdited(QLineEdit* field, ClosedRange<double> range,
                                    std::function<QString(const InvoiceTemplateElement&)> stored, Turn turn, Commit commit,
                                    std::function<void(InvoiceTemplateElement&, double)> store)
{
    connect(field, &QLineEdit::editingFinished, this, [=, this] {
        const auto element = finishedEdit(field);
        if (!element)
            return;
        const std::optional<double> value = LayoutItemFieldInput::number(field->text(), range);
        if (!value) {
            LayoutItemFieldInput::refuse(field, stored(*element), LayoutItemFieldInput::numberRefusal(field->text(), range));
            return;
        }
        RefusalMark::clear(field);
        // The write goes to the item the edit was made on, even if the selection has moved on by
        // then. The field is refreshed only while that item is still the one shown.
        run(turn, [=, this] {
            write(element, commit, [&](InvoiceTemplateElement& e) { store(e, *value); });
            // The field shows what was stored: the whole number kept of a spacing of 1.5, a size as
            // its float reads back.
            if (element == liveElement())
                showText(field, stored(*element));
        });
    });
}

void LayoutItemPane::onTagChosen(QComboBox* popup, Commit commit, std::function<void(InvoiceTemplateElement&, int)> store)
{
    // The activated signal comes from the user's choice, not from setCurrentIndex, so selectTag
    // can fill the pop-up without causing a write.
    connect(popup, &QComboBox::activated, this, [=, this](int index) {
        const QVariant tag = popup->itemData(index);
        if (!tag.isValid())
            return;
        write(liveElement(), commit, [&](InvoiceTemplateElement& e) { store(e, tag.toInt()); });
    });
}

void LayoutItemPane::showText(QLineEdit* field, const QString& text)
{
    if (field->hasFocus() && field->isModified())
        return;
    // A different text makes an earlier refusal out of date. The same text leaves the mark
    // standing, so a refresh does not wipe a refusal the user has yet to read.
    if (text != field->text())
        RefusalMark::clear(field);
    else if (showsTextAsSet(*field)) {
        // Setting it again would change nothing but repaint the field.
        field->setModified(false);
        return;
    }
    field->setText(text);
    field->setModified(false);
}

// A tag that no item carries gives index -1, which leaves the pop-up with nothing selected.
void LayoutItemPane::selectTag(QComboBox* popup, int tag) { popup->setCurrentIndex(popup->findData(tag)); }

} // namespace tessary
