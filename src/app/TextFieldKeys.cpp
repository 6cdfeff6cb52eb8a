#include "app/TextFieldKeys.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace tessary {

namespace {

enum class Field { none, readOnly, editable };

Field fieldKind(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly() ? Field::readOnly : Field::editable;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? Field::readOnly : Field::editable;
    if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->isReadOnly() ? Field::readOnly : Field::editable;
    return Field::none;
}

struct UndoState {
    bool undo = false;
    bool redo = false;
};

// What the editable field itself can undo and redo.
UndoState undoState(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return {line->isUndoAvailable(), line->isRedoAvailable()};
    const QTextDocument* document = nullptr;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        document = plain->document();
    else if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        document = rich->document();
    if (!document)
        return {};
    return {document->isUndoAvailable(), document->isRedoAvailable()};
}

} // namespace

bool TextFieldKeys::belongsToField(const QWidget* focus, const QKeyEvent& key)
{
    switch (fieldKind(focus)) {
    case Field::none:
        return false;
    case Field::readOnly:
        return key.matches(QKeySequence::SelectAll);
    case Field::editable:
        break;
    }
    for (QKeySequence::StandardKey editing : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                              QKeySequence::SelectAll})
        if (key.matches(editing))
            return true;
    const UndoState state = undoState(focus);
    if (key.matches(QKeySequence::Undo))
        return state.undo;
    if (key.matches(QKeySequence::Redo))
        return state.redo;
    return false;
}

bool TextFieldKeys::leavesToMenu(const QWidget* focus, const QKeyEvent& key)
{
    if (fieldKind(focus) != Field::editable)
        return false;
    const UndoState state = undoState(focus);
    return (key.matches(QKeySequence::Undo) && !state.undo) || (key.matches(QKeySequence::Redo) && !state.redo);
}

bool TextFieldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Accepting the override hands the key to the widget as a key press instead of a shortcut.
    if (belongsToField(widget, key))
        event->accept();
    // Kept from the field, which would take it and do nothing, the key goes to the menu's Undo:
    // it undoes the last command (a deletion), as the menu item says.
    else if (leavesToMenu(widget, key))
        return true;
    return false;
}

} // namespace tessary
