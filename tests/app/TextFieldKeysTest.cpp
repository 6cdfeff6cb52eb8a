#include "app/TextFieldKeys.h"
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace tessary::test {
namespace {

struct KeyCase {
    const char* name;
    std::function<QWidget*()> make;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool belongs;
};

TEST(TextFieldKeysTest, EditableFieldsKeepTheirEditingKeysAndNothingElse)
{
    auto line = [] { return new QLineEdit; };
    // A field holding typed text, which it can undo, and the text undone, which it can redo.
    auto typed = [] {
        auto* field = new QLineEdit;
        field->insert(QStringLiteral("typed"));
        return field;
    };
    auto undone = [] {
        auto* field = new QLineEdit;
        field->insert(QStringLiteral("typed"));
        field->undo();
        return field;
    };
    auto typedNote = [] {
        auto* note = new QPlainTextEdit;
        note->insertPlainText(QStringLiteral("typed"));
        return note;
    };
    auto readOnly = [] {
        auto* field = new QLineEdit;
        field->setReadOnly(true);
        return field;
    };
    auto plain = [] { return new QPlainTextEdit; };
    auto rich = [] { return new QTextEdit; };
    auto button = [] { return new QPushButton; };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const KeyCase cases[] = {
        {"word back in a line", line, Qt::Key_Backspace, ctrl, true},
        {"word forward in a line", line, Qt::Key_Delete, ctrl, true},
        {"select all in a line", line, Qt::Key_A, ctrl, true},
        {"undo in a line", typed, Qt::Key_Z, ctrl, true},
        {"redo in a line", undone, Qt::Key_Z, ctrlShift, true},
        {"undo in a note", typedNote, Qt::Key_Z, ctrl, true},
        // With nothing of its own to undo or redo the field leaves the keys to the menu's Undo.
        {"undo in an untouched line", line, Qt::Key_Z, ctrl, false},
        {"redo in a typed line", typed, Qt::Key_Z, ctrlShift, false},
        {"undo in an untouched note", plain, Qt::Key_Z, ctrl, false},
        {"word back in a note", plain, Qt::Key_Backspace, ctrl, true},
        {"word forward in rich text", rich, Qt::Key_Delete, ctrl, true},
        {"select all read-only", readOnly, Qt::Key_A, ctrl, true},
        {"word back read-only", readOnly, Qt::Key_Backspace, ctrl, false},
        {"word back on a button", button, Qt::Key_Backspace, ctrl, false},
        {"duplicate in a line", line, Qt::Key_D, ctrl, false},
        {"delete job item in a line", line, Qt::Key_Backspace, ctrl | Qt::AltModifier, false},
        {"quit in a line", line, Qt::Key_Q, ctrl, false},
    };
    for (const KeyCase& c : cases) {
        std::unique_ptr<QWidget> widget(c.make());
        const QKeyEvent key(QEvent::ShortcutOverride, c.key, c.modifiers);
        EXPECT_EQ(TextFieldKeys::belongsToField(widget.get(), key), c.belongs) << c.name;
    }
}

// A window of the given widgets with a window action on the shortcut, the field keys' filter
// installed; counts the action's firings.
struct ShortcutWindow {
    QWidget window;
    TextFieldKeys keys;
    int fired = 0;

    ShortcutWindow(const QKeySequence& shortcut, std::initializer_list<QWidget*> widgets)
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget : widgets)
            layout->addWidget(widget);
        auto* action = new QAction(&window);
        action->setShortcut(shortcut);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++fired; });
        qApp->installEventFilter(&keys);
    }
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// The fault itself: Ctrl+Backspace was also the window's Delete, which trashed the selection.
TEST(TextFieldKeysTest, AShortcutOnAFieldKeyFiresOutsideFieldsOnly)
{
    auto* field = new QLineEdit(QStringLiteral("One Two"));
    auto* button = new QPushButton(QStringLiteral("Other"));
    ShortcutWindow remove(QKeySequence(Qt::CTRL | Qt::Key_Backspace), {field, button});
    ASSERT_TRUE(remove.showActive());

    field->setFocus();
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(remove.fired, 0);
    EXPECT_EQ(field->text(), QStringLiteral("One "));

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(remove.fired, 1);
}

// After a deletion the new client's name field had the focus, and Ctrl+Z did nothing at all.
TEST(TextFieldKeysTest, UndoInAnUntouchedFieldIsTheMenusAndInATypedOneTheFields)
{
    auto* field = new QLineEdit(QStringLiteral("New Client"));
    ShortcutWindow undo(QKeySequence::Undo, {field});
    ASSERT_TRUE(undo.showActive());

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.fired, 1);
    EXPECT_EQ(field->text(), QStringLiteral("New Client"));

    field->end(false);
    QTest::keyClicks(field, QStringLiteral("s"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.fired, 1);
    EXPECT_EQ(field->text(), QStringLiteral("New Client"));
}

} // namespace
} // namespace tessary::test
