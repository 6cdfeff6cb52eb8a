#include "app/TextFieldKeys.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
                                              QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(editing))
            return true;
    return false;
}

bool TextFieldKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the override hands the key to the widget as a key press instead of a shortcut.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        belongsToField(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
        event->accept();
    return false;
}

} // namespace tessary
