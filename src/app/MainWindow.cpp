#include "app/MainWindow.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/EndEditing.h"
#include "app/TextFieldKeys.h"
#include "controls/ScrolledPopupWheel.h"
#include "platform/UndoManager.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace tessary {

MainWindow::MainWindow(AppDelegate& delegate, QWidget* parent)
    : QMainWindow(parent), m_delegate(delegate), m_undoManager(new UndoManager(this))
{
    setWindowTitle(QString(AppKeys::applicationName));
    setObjectName(QStringLiteral("MainWindow"));
    setContentWidget(new QWidget);
    qApp->installEventFilter(new TextFieldKeys(this));
    qApp->installEventFilter(new ScrolledPopupWheel(this));
    // Wide enough for the invoice detail to show an A4 or Letter page beside its settings.
    resize(1180, 700);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, MenuCommand::newProfileAction, QStringLiteral("New Profile"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    addCommand(file, MenuCommand::newClientAction, QStringLiteral("New Client"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    addCommand(file, MenuCommand::newJobAction, QStringLiteral("New Job"), QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(file, MenuCommand::newJobFolderAction, QStringLiteral("New Folder"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N));
    addCommand(file, MenuCommand::newJobItemAction, QStringLiteral("New Job Item"), QKeySequence(Qt::CTRL | Qt::Key_I));
    addCommand(file, MenuCommand::newJobItemSectionAction, QStringLiteral("New Section"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    file->addSeparator();
    addCommand(file, MenuCommand::generateInvoiceAction, QStringLiteral("Create Invoice…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    file->addSeparator();
    addCommand(file, MenuCommand::importTSY3Data, QStringLiteral("Import Tessary 3 Data…"), {});
    addCommand(file, MenuCommand::importTSY3InvoiceTemplates, QStringLiteral("Import Tessary 3 Invoice Templates…"), {});
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("Close Window"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // exit, not quit: quit first asks every window to close, and this one only hides; with a
    // tray icon's window also open, Qt then drops the quit whenever ours is asked first.
    m_quitAction = file->addAction(QStringLiteral("Quit Tessary"), qApp, [] { QCoreApplication::exit(0); });
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The other windows, the template editor's among them, have no menu bar to carry it.
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    m_quitAction->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_undoAction = edit->addAction(QStringLiteral("Undo"), m_undoManager, &UndoManager::undo);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = edit->addAction(QStringLiteral("Redo"), m_undoManager, &UndoManager::redo);
    m_redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    addCommand(edit, MenuCommand::duplicateSelectedClientAction, QStringLiteral("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    addCommand(edit, MenuCommand::duplicateSelectedClientWithoutTimingDataAction, QStringLiteral("Duplicate Without Timing Data"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    addCommand(edit, MenuCommand::deleteSelectedThingAction, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    edit->addSeparator();
    addCommand(edit, MenuCommand::duplicateSelectedJobItemAction, QStringLiteral("Duplicate Job Item"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    addCommand(edit, MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction, QStringLiteral("Duplicate Job Item Without Timing Data"),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D));
    addCommand(edit, MenuCommand::deleteSelectedJobItemAction, QStringLiteral("Delete Job Item"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Backspace));
    edit->addSeparator();
    QAction* settings =
        addCommand(edit, MenuCommand::showPrefsAction, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    QAction* mainWindow =
        addCommand(window, MenuCommand::openMainWindowWindow, QStringLiteral("Main Window"), QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* templateEditor = addCommand(window, MenuCommand::openInvoiceTemplateEditorWindow,
                                         QStringLiteral("Invoice Template Editor"), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Their keys are for the other windows too, which have no menu bar to carry them.
    for (QAction* anyWindow : {settings, mainWindow, templateEditor})
        anyWindow->setShortcutContext(Qt::ApplicationShortcut);
    addCommand(window, MenuCommand::openIdleTimeWindow, QStringLiteral("Idle Time…"), {});

    // F10 opens the first menu, as it does in the desktop's other applications.
    auto* openMenus = new QAction(this);
    openMenus->setShortcut(QKeySequence(Qt::Key_F10));
    connect(openMenus, &QAction::triggered, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });
    addAction(openMenus);

    for (QMenu* menu : {file, edit, window})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::validateMenuItems);
    connect(m_undoManager, &UndoManager::changed, this, &MainWindow::updateUndoItems);
    connect(&m_delegate, &AppDelegate::menuItemsNeedValidation, this, &MainWindow::validateMenuItems);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::validateMenuItems);
    updateUndoItems();
    validateMenuItems();
}

MainWindow::~MainWindow()
{
    // Nothing revalidates a window that is going away.
    disconnect(&m_delegate, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    // The content's views unregister from the delegate as they go, which revalidates the menu:
    // they go first, while the menus still exist.
    delete takeCentralWidget();
}

QAction* MainWindow::addCommand(QMenu* menu, MenuCommand command, const QString& title, const QKeySequence& key)
{
    QAction* item = menu->addAction(title);
    if (!key.isEmpty())
        item->setShortcut(key);
    connect(item, &QAction::triggered, this, [this, command, item] {
        // A shortcut fires without the menu being shown: check again first.
        validateMenuItems();
        if (item->isEnabled())
            m_delegate.sendMenuCommand(command, item);
    });
    m_actions[static_cast<size_t>(command)] = item;
    m_titles[static_cast<size_t>(command)] = title;
    return item;
}

void MainWindow::setContentWidget(QWidget* content)
{
    QWidget* old = takeCentralWidget();
    setCentralWidget(content);
    m_content = content;
    if (old && old != content)
        old->deleteLater();
}

void MainWindow::validateMenuItems()
{
    for (int index = 0; index < menuCommandCount; ++index) {
        QAction* item = m_actions[static_cast<size_t>(index)];
        if (!item)
            continue;
        // The controllers retitle after their selection; start from our own title each time.
        item->setText(m_titles[static_cast<size_t>(index)]);
        item->setEnabled(m_delegate.validateMenuCommand(static_cast<MenuCommand>(index), item));
    }
}

void MainWindow::updateUndoItems()
{
    m_undoAction->setText(m_undoManager->undoMenuItemTitle());
    m_undoAction->setEnabled(m_undoManager->canUndo());
    m_redoAction->setText(m_undoManager->redoMenuItemTitle());
    m_redoAction->setEnabled(m_undoManager->canRedo());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The application keeps running; starting it again brings the window back.
    event->ignore();
    endEditing(this);
    hide();
}

} // namespace tessary
