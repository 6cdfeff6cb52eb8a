/*
 * Checks how UndoManager moves work between its undo and redo stacks, using closures that log or
 * count when they run. A registration made while an undo runs lands on the redo stack, one made
 * during a redo lands back on the undo stack, and one made outside both clears the redo stack.
 * Menu titles and removal by target are covered too.
 */
#include "platform/UndoManager.h"
#include <gtest/gtest.h>

using namespace tessary;

namespace {

TEST(UndoManager, RegistrationsDuringUndoAndRedoBuildTheOtherStack)
{
    UndoManager undo;
    int changes = 0;
    QObject::connect(&undo, &UndoManager::changed, [&] { ++changes; });
    QStringList log;
    // Each action registers its inverse, as a deletion and its restore do.
    std::function<void()> restore;
    // The closures capture each other by reference, so restore must be declared before this one
    // but may be assigned after it, as long as neither runs earlier.
    std::function<void()> remove = [&] {
        log << QStringLiteral("remove");
        undo.registerUndo(&log, restore);
        undo.setActionName(QStringLiteral("Delete Thing"));
    };
    restore = [&] {
        log << QStringLiteral("restore");
        EXPECT_TRUE(undo.isUndoing() || undo.isRedoing());
        undo.registerUndo(&log, remove);
        undo.setActionName(QStringLiteral("Delete Thing"));
    };
    undo.registerUndo(&log, restore);
    undo.setActionName(QStringLiteral("Delete Thing"));
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Delete Thing"));
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo"));

    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Delete Thing"));
    undo.redo();
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    // The first undo runs restore, the redo runs remove, and the second undo runs restore again.
    EXPECT_EQ(log, QStringList({"restore", "remove", "restore"}));
    EXPECT_GT(changes, 0);
}

TEST(UndoManager, AnUndoThatRegistersNothingLeavesNoRedoAndFreshWorkClearsRedo)
{
    UndoManager undo;
    undo.registerUndo(nullptr, [] {});
    undo.undo();
    EXPECT_FALSE(undo.canRedo());

    // Registering from inside the running undo is what gives the redo stack its entry.
    undo.registerUndo(nullptr, [&] { undo.registerUndo(nullptr, [] {}); });
    undo.undo();
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo")) << "an unnamed entry";
    undo.registerUndo(nullptr, [] {});
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, EachRegistrationIsItsOwnEntryAndTargetsCanBeRemoved)
{
    UndoManager undo;
    int a = 0, b = 0;
    undo.registerUndo(&a, [&] { ++a; });
    undo.registerUndo(&b, [&] { ++b; });
    undo.registerUndo(&a, [&] { ++a; });
    undo.removeAllActions(&a);
    ASSERT_TRUE(undo.canUndo());
    // Of three entries only b's is left, so a single undo empties the stack.
    undo.undo();
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(undo.canUndo());
    undo.registerUndo(&a, [] {});
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    undo.undo(); // nothing to undo: nothing happens
}

} // namespace
