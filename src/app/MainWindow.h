#pragma once
#include "app/MenuCommand.h"
#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QMenu;

namespace tessary {

class AppDelegate;
class UndoManager;

// The application's window: the main menu, the content the main window's views put in, and the
// undo manager of everything done in it. Closing it only hides it; Quit ends the application.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppDelegate& delegate, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Replaces the content area's widget; the window takes it over.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return m_content; }

    UndoManager& undoManager() const { return *m_undoManager; }

    QAction* action(MenuCommand command) const { return m_actions[static_cast<size_t>(command)]; }
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    QAction* quitAction() const { return m_quitAction; }

    // Recomputes every item's title and enabling.
    void validateMenuItems();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, MenuCommand command, const QString& title, const QKeySequence& key);
    void updateUndoItems();

    AppDelegate& m_delegate;
    UndoManager* m_undoManager;
    QPointer<QWidget> m_content;
    std::array<QAction*, menuCommandCount> m_actions{};
    std::array<QString, menuCommandCount> m_titles;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_quitAction = nullptr;
};

} // namespace tessary
