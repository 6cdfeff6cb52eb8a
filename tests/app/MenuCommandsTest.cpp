#include "ShellTest.h"
#include "app/MainWindow.h"
#include "app/SceneRegistry.h"
#include "platform/UndoManager.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace tessary;
using namespace tessary::test;

namespace {

QString senderText(QObject* sender) { return sender ? sender->objectName() : QStringLiteral("none"); }

// A view the fake owns until a window takes it over.
class FakeView {
public:
    FakeView() = default;
    FakeView(const FakeView&) = delete;
    FakeView& operator=(const FakeView&) = delete;
    ~FakeView() { delete m_widget.data(); }
    operator QWidget*() const { return m_widget; }
    QWidget* operator->() const { return m_widget; }

private:
    QPointer<QWidget> m_widget = new QWidget;
};

class FakeClientList : public ClientListController {
public:
    QWidget* view() const override { return m_view; }
    int selectedRow() const override { return row; }
    void load(const std::shared_ptr<Profile>& profile) override { calls << QStringLiteral("load ") + profile->id(); }
    void insertNewClient(int index) override { calls << QStringLiteral("insertNewClient %1").arg(index); }
    std::shared_ptr<BaseObject> newJobContainer(int forRow) const override
    {
        calls << QStringLiteral("newJobContainer %1").arg(forRow);
        return container;
    }
    void insertNewJob(const std::shared_ptr<BaseObject>& in, int index, bool atEnd) override
    {
        calls << QStringLiteral("insertNewJob %1 %2 %3").arg(in->id()).arg(index).arg(atEnd);
    }
    void insertNewJobFolder(const std::shared_ptr<BaseObject>& in, int index) override
    {
        calls << QStringLiteral("insertNewJobFolder %1 %2").arg(in->id()).arg(index);
    }
    void duplicateSelectedClientAction(QObject* sender) override { calls << "duplicate " + senderText(sender); }
    void duplicateSelectedClientWithoutTimingDataAction(QObject* sender) override
    {
        calls << "duplicateWithoutTimingData " + senderText(sender);
    }
    void deleteSelectedThingAction(QObject* sender) override { calls << "delete " + senderText(sender); }
    void showCreateInvoiceSheet(int forRow) override { calls << QStringLiteral("showCreateInvoiceSheet %1").arg(forRow); }
    bool validateMenuItem(MenuCommand, QAction* item) override
    {
        if (item)
            item->setText(QStringLiteral("Delete Client"));
        return answer;
    }
    bool handlesCommand(MenuCommand command) const override { return command == MenuCommand::generateInvoiceAction; }
    void performCommand(MenuCommand, QObject* sender) override { calls << "own generateInvoice " + senderText(sender); }

    FakeView m_view;
    int row = -1;
    bool answer = true;
    std::shared_ptr<BaseObject> container;
    mutable QStringList calls;
};

class FakeJobItems : public JobItemsController {
public:
    QWidget* view() const override { return m_view; }
    std::vector<std::shared_ptr<JobItemSection>> sections() const override { return m_sections; }
    std::shared_ptr<JobTimingItem> currentTimingItem() const override { return nullptr; }
    void insertSection(int index) override { calls << QStringLiteral("insertSection %1").arg(index); }
    void newJobItemAction(QObject* sender) override { calls << "newJobItem " + senderText(sender); }
    void duplicateSelectedJobItemAction(QObject* sender) override { calls << "duplicate " + senderText(sender); }
    void duplicateSelectedJobItemWithoutTimingDataAction(QObject* sender) override
    {
        calls << "duplicateWithoutTimingData " + senderText(sender);
    }
    void deleteSelectedJobItemAction(QObject* sender) override { calls << "delete " + senderText(sender); }
    bool validateMenuItem(MenuCommand, QAction*) override { return answer; }

    FakeView m_view;
    std::vector<std::shared_ptr<JobItemSection>> m_sections;
    bool answer = true;
    QStringList calls;
};

class MenuCommands : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        m_window = std::make_unique<MainWindow>(*m_delegate);
        m_delegate->setMainWindow(m_window.get());
        m_sender.setObjectName(QStringLiteral("item"));
    }
    void TearDown() override
    {
        m_window.reset();
        ShellTest::TearDown();
    }

    // Puts both controllers' views into the main window and registers them.
    void registerControllers()
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(m_clientList.m_view);
        layout->addWidget(m_jobItems.m_view);
        m_window->setContentWidget(content);
        m_delegate->setClientListViewController(&m_clientList);
        m_delegate->setJobItemsViewController(&m_jobItems);
    }
    bool enabled(MenuCommand command) { return m_delegate->validateMenuItem(command, nullptr); }

    std::unique_ptr<MainWindow> m_window;
    FakeClientList m_clientList;
    FakeJobItems m_jobItems;
    QObject m_sender;
};

const MenuCommand clientListCommands[] = {MenuCommand::newClientAction,
                                          MenuCommand::newJobAction,
                                          MenuCommand::newJobFolderAction,
                                          MenuCommand::duplicateSelectedClientAction,
                                          MenuCommand::duplicateSelectedClientWithoutTimingDataAction,
                                          MenuCommand::deleteSelectedThingAction};
const MenuCommand jobItemsCommands[] = {MenuCommand::newJobItemAction, MenuCommand::newJobItemSectionAction,
                                        MenuCommand::duplicateSelectedJobItemAction,
                                        MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction,
                                        MenuCommand::deleteSelectedJobItemAction};

// Commands that open a window or run an importer of their own.
const MenuCommand commandsWithTargets[] = {MenuCommand::openInvoiceTemplateEditorWindow, MenuCommand::importTSY3Data,
                                           MenuCommand::importTSY3InvoiceTemplates};

TEST_F(MenuCommands, CommandsWhoseWindowOrImporterIsMissingAreOff)
{
    SceneRegistry& scenes = SceneRegistry::shared();
    const QString storyboard(AppKeys::templateEditorStoryboard), identifier(AppKeys::templateEditorWindowIdentifier);
    struct Case {
        bool editor;
        bool importer;
        bool editorOn, dataOn, templatesOn;
    };
    for (Case c : {Case{false, false, false, false, false}, Case{true, false, true, false, false},
                   Case{false, true, false, true, false}, Case{true, true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "editor " << c.editor << ", importer " << c.importer);
        scenes.clear();
        if (c.editor)
            scenes.registerScene(storyboard, identifier, [](QWidget* parent) { return new QWidget(parent); });
        m_delegate->launchSteps().canImport = [&c] { return c.importer; };
        EXPECT_EQ(enabled(MenuCommand::openInvoiceTemplateEditorWindow), c.editorOn);
        EXPECT_EQ(enabled(MenuCommand::importTSY3Data), c.dataOn);
        EXPECT_EQ(enabled(MenuCommand::importTSY3InvoiceTemplates), c.templatesOn);
    }
    scenes.clear();
    m_delegate->launchSteps().canImport = {};
    EXPECT_FALSE(enabled(MenuCommand::importTSY3Data)) << "no importer wired";
}

TEST_F(MenuCommands, ControllerCommandsNeedARegisteredControllerInAWindow)
{
    for (int index = 0; index < menuCommandCount; ++index) {
        const auto command = static_cast<MenuCommand>(index);
        if (std::find(std::begin(commandsWithTargets), std::end(commandsWithTargets), command) != std::end(commandsWithTargets))
            continue;
        EXPECT_EQ(enabled(command), !isClientListCommand(command) && !isJobItemsCommand(command)) << index;
    }
    // Nothing registered: the commands do nothing.
    for (MenuCommand command : jobItemsCommands)
        m_delegate->perform(command, &m_sender);

    registerControllers();
    for (MenuCommand command : clientListCommands)
        EXPECT_TRUE(enabled(command));
    for (MenuCommand command : jobItemsCommands)
        EXPECT_TRUE(enabled(command));
    m_clientList.answer = false;
    m_jobItems.answer = false;
    EXPECT_FALSE(enabled(MenuCommand::deleteSelectedThingAction));
    EXPECT_FALSE(enabled(MenuCommand::deleteSelectedJobItemAction));
    EXPECT_TRUE(enabled(MenuCommand::generateInvoiceAction)) << "never disabled by the delegate";
    m_clientList.answer = true;
    m_jobItems.answer = true;

    // The outline of a job that the detail area has put away takes no commands.
    m_jobItems.m_view->hide();
    for (MenuCommand command : jobItemsCommands)
        EXPECT_FALSE(enabled(command));
    m_jobItems.m_view->show();

    // A view taken out of every window disables its commands, whatever it would answer.
    m_clientList.m_view->setParent(nullptr);
    for (MenuCommand command : clientListCommands)
        EXPECT_FALSE(enabled(command));
    delete m_clientList.m_view;
    EXPECT_EQ(m_delegate->clientListViewController(), nullptr) << "a gone controller reads as none";
    delete m_jobItems.m_view;
    EXPECT_EQ(m_delegate->jobItemsViewController(), nullptr);
}

TEST_F(MenuCommands, CommandsReachTheControllersWithTheirArguments)
{
    registerControllers();
    std::shared_ptr<Client> client = m_delegate->profile()->clients().first();
    m_clientList.row = 3;
    m_clientList.container = client;
    for (MenuCommand command : {MenuCommand::newClientAction, MenuCommand::newJobAction, MenuCommand::newJobFolderAction,
                                MenuCommand::duplicateSelectedClientAction, MenuCommand::duplicateSelectedClientWithoutTimingDataAction,
                                MenuCommand::deleteSelectedThingAction, MenuCommand::generateInvoiceAction})
        m_delegate->perform(command, &m_sender);
    EXPECT_EQ(m_clientList.calls,
              QStringList({QStringLiteral("insertNewClient 0"), QStringLiteral("newJobContainer 3"),
                           QStringLiteral("insertNewJob %1 0 1").arg(client->id()), QStringLiteral("newJobContainer 3"),
                           QStringLiteral("insertNewJobFolder %1 0").arg(client->id()), QStringLiteral("duplicate item"),
                           QStringLiteral("duplicateWithoutTimingData item"), QStringLiteral("delete item"),
                           QStringLiteral("showCreateInvoiceSheet 3")}));

    m_jobItems.m_sections.resize(3);
    for (MenuCommand command : jobItemsCommands)
        m_delegate->perform(command, &m_sender);
    EXPECT_EQ(m_jobItems.calls, QStringList({QStringLiteral("newJobItem item"), QStringLiteral("insertSection 3"),
                                             QStringLiteral("duplicate item"), QStringLiteral("duplicateWithoutTimingData item"),
                                             QStringLiteral("delete item")}));
}

TEST_F(MenuCommands, TheFocusedControllerTakesTheCommandsItHandlesItself)
{
    registerControllers();
    auto* field = new QWidget(m_clientList.m_view);
    field->setFocusPolicy(Qt::StrongFocus);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    m_clientList.answer = false;
    EXPECT_FALSE(m_delegate->validateMenuCommand(MenuCommand::generateInvoiceAction, nullptr)) << "its own validation";
    m_delegate->sendMenuCommand(MenuCommand::generateInvoiceAction, &m_sender);
    m_delegate->sendMenuCommand(MenuCommand::deleteSelectedThingAction, &m_sender);

    m_jobItems.m_view->setFocusPolicy(Qt::StrongFocus);
    m_jobItems.m_view->setFocus();
    EXPECT_TRUE(m_delegate->validateMenuCommand(MenuCommand::generateInvoiceAction, nullptr)) << "the delegate's rule";
    m_delegate->sendMenuCommand(MenuCommand::generateInvoiceAction, &m_sender);
    EXPECT_EQ(m_clientList.calls, QStringList({QStringLiteral("own generateInvoice item"), QStringLiteral("delete item"),
                                               QStringLiteral("showCreateInvoiceSheet -1")}));
}

TEST_F(MenuCommands, TheTemplateEditorIsMadeOnceAndAMissingSceneIsTriedAgain)
{
    SceneRegistry& scenes = SceneRegistry::shared();
    const QString storyboard(AppKeys::templateEditorStoryboard), identifier(AppKeys::templateEditorWindowIdentifier);
    scenes.registerScene(storyboard, identifier, nullptr);
    m_delegate->perform(MenuCommand::openInvoiceTemplateEditorWindow, &m_sender);

    int made = 0;
    QPointer<QWidget> editor;
    scenes.registerScene(storyboard, identifier, [&](QWidget* parent) {
        ++made;
        editor = new QWidget(parent);
        return editor.data();
    });
    m_delegate->perform(MenuCommand::openInvoiceTemplateEditorWindow, &m_sender);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    editor->setWindowTitle(QStringLiteral("kept"));
    editor->hide();
    m_delegate->perform(MenuCommand::openInvoiceTemplateEditorWindow, &m_sender);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("kept"));
    scenes.registerScene(storyboard, identifier, nullptr);
}

TEST_F(MenuCommands, NewJobNeedsAValidContainer)
{
    registerControllers();
    m_delegate->perform(MenuCommand::newJobAction, &m_sender);
    std::shared_ptr<Client> client;
    database().write([&] { client = Client::create(m_delegate->profile(), database(), 0, false); });
    m_clientList.container = client;
    database().write([&] { client->deleteFromDatabase(database()); });
    m_delegate->perform(MenuCommand::newJobFolderAction, &m_sender);
    EXPECT_EQ(m_clientList.calls, QStringList({QStringLiteral("newJobContainer -1"), QStringLiteral("newJobContainer -1")}));
}

TEST_F(MenuCommands, NewProfileBecomesCurrentBeforeItIsShown)
{
    NotificationLog log;
    m_delegate->perform(MenuCommand::newProfileAction, &m_sender);
    auto profile = m_delegate->profile();
    EXPECT_EQ(profile->name(), QStringLiteral("New Profile"));
    EXPECT_EQ(log.entries(), QStringList({QStringLiteral("profileChangedNotification:") + profile->id(),
                                          QStringLiteral("selectedDetailObjectChangedNotification:") + profile->id()}));
    EXPECT_FALSE(m_delegate->detailSwitchFilter());
}

TEST_F(MenuCommands, TheWindowsMenuFollowsValidationAndTheUndoManager)
{
    m_window->validateMenuItems();
    EXPECT_TRUE(m_window->action(MenuCommand::newProfileAction)->isEnabled());
    EXPECT_FALSE(m_window->action(MenuCommand::deleteSelectedThingAction)->isEnabled());
    registerControllers();
    QAction* item = m_window->action(MenuCommand::deleteSelectedThingAction);
    EXPECT_TRUE(item->isEnabled()) << "registration revalidates";
    EXPECT_EQ(item->text(), QStringLiteral("Delete Client"));

    EXPECT_EQ(m_delegate->undoManager(), &m_window->undoManager());
    EXPECT_FALSE(m_window->undoAction()->isEnabled());
    m_window->undoManager().registerUndo(this, [] {});
    m_window->undoManager().setActionName(QStringLiteral("Delete Profile"));
    EXPECT_TRUE(m_window->undoAction()->isEnabled());
    EXPECT_EQ(m_window->undoAction()->text(), QStringLiteral("Undo Delete Profile"));
}

TEST_F(MenuCommands, ClosingHidesAndReopeningBringsTheWindowBack)
{
    m_window->show();
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_delegate->applicationShouldHandleReopen(true));
    EXPECT_FALSE(m_window->isVisible()) << "with a visible window reopening does nothing";
    EXPECT_TRUE(m_delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MenuCommands, QuitsFromTheKeyInAnyOfTheApplicationsWindows)
{
    // The template editor and the other windows have no menu bar of their own.
    m_window->show();
    QWidget editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QSignalSpy quits(m_window->quitAction(), &QAction::triggered);
    QTest::keyClick(&editor, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
}

TEST_F(MenuCommands, TheMainWindowAndSettingsKeysWorkFromTheApplicationsOtherWindows)
{
    // The template editor and the other windows have no menu bar of their own.
    m_window->show();
    QWidget editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const struct {
        MenuCommand command;
        Qt::Key key;
    } cases[] = {{MenuCommand::openMainWindowWindow, Qt::Key_0}, {MenuCommand::showPrefsAction, Qt::Key_Comma}};
    for (const auto& c : cases) {
        QSignalSpy triggered(m_window->action(c.command), &QAction::triggered);
        QTest::keyClick(&editor, c.key, Qt::ControlModifier);
        EXPECT_EQ(triggered.count(), 1) << m_window->action(c.command)->text().toStdString();
    }
}

TEST_F(MenuCommands, F10OpensTheFirstMenuAndEscapeClosesIt)
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QMenu* file = m_window->menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    QTest::keyClick(m_window.get(), Qt::Key_F10);
    EXPECT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());
}

TEST_F(MenuCommands, SidebarGroupSwitchesOnceAndReloads)
{
    registerControllers();
    auto profile = m_delegate->profile();
    m_delegate->setClientListGroup(kSelectedJobGroup::archived, profile);
    m_delegate->setClientListGroup(kSelectedJobGroup::archived, profile);
    EXPECT_EQ(InterfaceState::clientListGroup(*profile), kSelectedJobGroup::archived);
    EXPECT_EQ(m_clientList.calls, QStringList{QStringLiteral("load ") + profile->id()});
}

} // namespace
