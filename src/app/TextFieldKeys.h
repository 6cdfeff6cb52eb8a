#pragma once
#include <QObject>

class QKeyEvent;
class QWidget;

namespace tessary {

// Keeps a text field's editing keys for the field while it has the focus: deleting the previous or
// next word, selecting all, and undo and redo while the field has its own to undo or redo. Menu
// shortcuts on the same keys (Delete trashes the selected job on Ctrl+Backspace) would otherwise
// act on the selection.
// Installed on the application, it sees every shortcut before the shortcut map does.
class TextFieldKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the key is one of the editing keys the focused widget keeps.
    static bool belongsToField(const QWidget* focus, const QKeyEvent& key);
    // True for undo or redo in an editable field that has nothing of its own to undo or redo.
    static bool leavesToMenu(const QWidget* focus, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tessary
