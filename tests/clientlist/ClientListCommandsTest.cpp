#include "SidebarTest.h"
#include "app/SceneRegistry.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/CreateInvoiceSheet.h"
#include "clientlist/MoveToMenus.h"
#include "controls/Alert.h"
#include "model/InterfaceState.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "platform/UndoManager.h"
#include <QFontMetrics>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace tessary::test {
namespace {

using Action = ClientListViewController::Action;

class SidebarCommands : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        m_delegate->setUndoManagerForTesting(&m_undo);
        m_stopObserver = NotificationCenter::defaultCenter().observe(
            QString(AppKeys::stopTimerNotification), nullptr, nullptr, [this](const Notification&) {
                m_events << QStringLiteral("stop");
                m_stopsInWrite += m_db->isInWriteTransaction() ? 1 : 0;
            });
    }
    void TearDown() override
    {
        Alert::setResponderForTesting(nullptr);
        m_stopObserver.invalidate();
        SidebarTest::TearDown();
    }
    // Records the row the context menu opens on, as a right click does.
    void rightClick(int row)
    {
        const QRect rect = outline().visualRect(outline().indexForRow(row));
        outline().showContextMenu(row >= 0 ? rect.center() : QPoint(5, outline().viewport()->height() + 50));
        m_controller->contextMenu()->hide();
    }
    void rightClick(const std::shared_ptr<BaseObject>& object) { rightClick(rowOf(object)); }
    bool isEditing()
    {
        auto* editor = outline().viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    }
    QStringList titles(const db::List<Job>& list)
    {
        QStringList shown;
        for (const auto& job : list)
            shown << job->title();
        return shown;
    }
    QStringList names(const db::List<Client>& list)
    {
        QStringList shown;
        for (const auto& client : list)
            shown << client->name();
        return shown;
    }
    std::shared_ptr<JobTimingItem> addTiming(Job& job)
    {
        auto item = job.sections().first()->jobItems().first();
        return JobTimingItem::create(*item, item->timingItems().count(), *m_db);
    }
    int timingCount(const Job& job)
    {
        int count = 0;
        for (const auto& section : job.sections())
            for (const auto& item : section->jobItems())
                count += item->timingItems().count();
        for (const auto& sub : job.subJobs())
            count += timingCount(*sub);
        return count;
    }

    UndoManager m_undo;
    QStringList m_events;
    int m_stopsInWrite = 0;
    NotificationCenter::Observation m_stopObserver;
};

// ----- creating

TEST_F(SidebarCommands, NewJobFromTheMenuLandsBeforeTheInvoiceFolderAndOpensItsTitle)
{
    std::shared_ptr<Client> client;
    write([&] {
        client = addClient(QStringLiteral("Acme"));
        addJob(*client, QStringLiteral("J0"));
        addJob(*client, QStringLiteral("J1"));
        auto invoices = addFolder(*client, QStringLiteral("INV"));
        client->setDefaultInvoiceFolder(invoices);
    });
    showProfile(m_profile);
    select(client);
    m_controller->perform(Action::newJob);
    EXPECT_EQ(titles(client->jobs()), (QStringList{"J0", "J1", "New Job", "INV"}));
    EXPECT_EQ(selectedName(), QStringLiteral("New Job"));
    EXPECT_TRUE(isEditing());
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"Acme", "  J0", "  J1", "  New Job", "  INV", "-"}));
    // A new client opens no editor.
    outline().setFocus();
    m_controller->perform(Action::newClient);
    MainQueue::drain();
    EXPECT_EQ(names(m_profile->clients()), (QStringList{"New Client", "Acme"}));
    EXPECT_EQ(selectedName(), QStringLiteral("New Client"));
    EXPECT_EQ(rows().mid(0, 2), (QStringList{"New Client", "  New Job"}));
}

TEST_F(SidebarCommands, ARenameInProgressIsKeptWhenANewJobOrFolderOpensItsTitle)
{
    std::shared_ptr<Client> client;
    write([&] {
        client = addClient(QStringLiteral("Acme"));
        addJob(*client, QStringLiteral("J0"));
        addJob(*client, QStringLiteral("J1"));
    });
    showProfile(m_profile);
    m_controller->setItemExpanded(true, rowOf(client));
    MainQueue::drain();
    for (Action action : {Action::newJob, Action::newJobFolder}) {
        auto renamed = client->jobs().at(1);
        select(renamed);
        m_controller->renameRow(rowOf(renamed));
        QLineEdit* editor = nullptr;
        for (auto* field : outline().viewport()->findChildren<QLineEdit*>())
            if (field->isVisible())
                editor = field;
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Typed %1").arg(static_cast<int>(action)));
        // The menu's shortcut: the editor keeps the focus until the new row's editor opens.
        m_controller->perform(action);
        MainQueue::drain();
        EXPECT_EQ(renamed->title(), QStringLiteral("Typed %1").arg(static_cast<int>(action)));
    }
}

TEST_F(SidebarCommands, ContextMenuCreationPlacesByTheRightClickedRow)
{
    std::shared_ptr<Client> a, b;
    std::shared_ptr<Job> j0, folder, inner;
    write([&] {
        a = addClient(QStringLiteral("A"));
        b = addClient(QStringLiteral("B"));
        j0 = addJob(*a, QStringLiteral("J0"));
        folder = addFolder(*a, QStringLiteral("F"));
        inner = addJob(*folder, QStringLiteral("I0"));
        addJob(*a, QStringLiteral("J2"));
    });
    showProfile(m_profile);
    expand(a);
    expand(folder);

    rightClick(j0);
    m_controller->perform(Action::contextNewJob);
    EXPECT_EQ(titles(a->jobs()), (QStringList{"J0", "New Job", "F", "J2"}));
    EXPECT_TRUE(isEditing());
    rightClick(inner);
    m_controller->perform(Action::contextNewJobFolder);
    EXPECT_EQ(titles(folder->subJobs()), (QStringList{"I0", "New Folder"}));
    rightClick(folder);
    m_controller->perform(Action::contextNewJob);
    EXPECT_EQ(titles(folder->subJobs()), (QStringList{"New Job", "I0", "New Folder"}));
    // A job made in a folder starts with "Job Items", one made in a client with "New Section".
    EXPECT_EQ(folder->subJobs().first()->sections().first()->title(), QStringLiteral("Job Items"));
    EXPECT_EQ(a->jobs().at(1)->sections().first()->title(), QStringLiteral("New Section"));
    rightClick(a);
    m_controller->perform(Action::contextNewJobFolder);
    EXPECT_EQ(titles(a->jobs()).front(), QStringLiteral("New Folder"));
    rightClick(inner);
    m_controller->perform(Action::contextNewClient);
    EXPECT_EQ(names(m_profile->clients()), (QStringList{"A", "New Client", "B"}));
    rightClick(outline().numberOfRows() - 1);
    m_controller->perform(Action::contextNewClient);
    EXPECT_EQ(names(m_profile->clients()).back(), QStringLiteral("New Client"));
    MainQueue::drain();
    // The rows agree with the lists the commands wrote.
    EXPECT_EQ(rows().mid(0, 9), (QStringList{"A", "  New Folder", "  J0", "  New Job", "  F", "    New Job", "    I0",
                                            "    New Folder", "  J2"}));
}

TEST_F(SidebarCommands, NewJobInAPlainJobAsFolderBeepsAndWritesNothing)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job;
    write([&] {
        client = addClient(QStringLiteral("A"));
        job = addJob(*client, QStringLiteral("J"));
    });
    showProfile(m_profile);
    m_controller->insertNewJobInFolder(job, 0);
    EXPECT_EQ(job->subJobs().count(), 0);
    m_controller->insertNewJob(job, 0, true);
    EXPECT_EQ(client->jobs().count(), 1);
}

// Folders are never selected: a new or renamed one is edited while the selection and the
// detail stay with the row selected before.
TEST_F(SidebarCommands, AFolderIsEditedWithoutTakingTheSelection)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> j0, folder, inner;
    write([&] {
        client = addClient(QStringLiteral("A"));
        j0 = addJob(*client, QStringLiteral("J0"));
        folder = addFolder(*client, QStringLiteral("F"));
        inner = addJob(*folder, QStringLiteral("I0"));
    });
    showProfile(m_profile);
    expand(client);
    expand(folder);
    struct Case {
        const char* name;
        std::shared_ptr<BaseObject> selected;
        std::function<void()> command;
        QString edited;
    };
    const std::vector<Case> cases{
        {"new folder in the selected client", client, [&] { m_controller->perform(Action::newJobFolder); }, "New Folder"},
        {"new folder beside the selected job", inner, [&] { m_controller->perform(Action::newJobFolder); }, "New Folder"},
        {"new folder from the context menu", j0,
         [&] {
             rightClick(j0);
             m_controller->perform(Action::contextNewJobFolder);
         },
         "New Folder"},
        {"renaming a folder", inner,
         [&] {
             rightClick(folder);
             m_controller->perform(Action::contextRename);
         },
         "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        const auto forwarded = m_forwarded.size();
        const QString selected = selectedName();
        c.command();
        EXPECT_EQ(selectedName(), selected);
        for (auto shown = m_forwarded.begin() + static_cast<std::ptrdiff_t>(forwarded); shown != m_forwarded.end(); ++shown)
            EXPECT_EQ(*shown ? (*shown)->id() : QString(), c.selected->id());
        auto* editor = outline().viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_EQ(editor->text(), c.edited);
        // Ends the edit, as a click elsewhere does.
        outline().setFocus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainQueue::drain();
    }
}

TEST_F(SidebarCommands, NewClientWhileTheArchiveShowsIsRevealedByTheActiveReload)
{
    write([&] {
        addClient(QStringLiteral("Old"), true);
        addClient(QStringLiteral("Active"));
    });
    showProfile(m_profile);
    showGroup(kSelectedJobGroup::archived);
    m_controller->insertNewClient(0);
    MainQueue::drain();
    EXPECT_FALSE(m_controller->isShowingArchive());
    EXPECT_EQ(selectedName(), QStringLiteral("New Client"));
    EXPECT_EQ(rows().mid(0, 3), (QStringList{"New Client", "  New Job", "Active"}));
}

// ----- validation

TEST_F(SidebarCommands, TitlesAndEnablingFollowTheRow)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> folder, job, invoiceJob;
    write([&] {
        client = addClient(QStringLiteral("A"));
        folder = addFolder(*client, QStringLiteral("F"));
        job = addJob(*client, QStringLiteral("J"));
        invoiceJob = addJob(*client, QStringLiteral("I"));
        invoiceJob->invoice()->setFinalized(true);
    });
    showProfile(m_profile);
    expand(client);
    const int blank = outline().numberOfRows() - 1;
    struct Case {
        int row;
        Action action;
        QString title;
        bool enabled;
    };
    const std::vector<Case> cases{
        {rowOf(client), Action::contextDelete, "Delete Client", true},
        {rowOf(folder), Action::contextDelete, "Delete Folder", true},
        {rowOf(job), Action::contextDelete, "Delete Job", true},
        {rowOf(invoiceJob), Action::contextDelete, "Delete Invoice", true},
        {blank, Action::contextDelete, "Delete", false},
        {-1, Action::contextDelete, "Delete", false},
        {rowOf(client), Action::contextArchive, "Archive Client", true},
        {rowOf(folder), Action::contextArchive, "Archive Folder", true},
        {rowOf(invoiceJob), Action::contextArchive, "Archive Invoice", true},
        {blank, Action::contextArchive, "Archive", false},
        {rowOf(client), Action::contextRename, "Rename Client", true},
        {rowOf(folder), Action::contextRename, "Rename Folder", true},
        {rowOf(job), Action::contextRename, "Rename Job", true},
        {blank, Action::contextRename, "unchanged", false},
        {rowOf(client), Action::contextDuplicate, "Duplicate Client", true},
        {rowOf(folder), Action::contextDuplicateWithoutTimingData, "Duplicate Folder Without Timing Data", true},
        {rowOf(job), Action::contextDuplicate, "Duplicate Job", true},
        {blank, Action::contextDuplicate, "unchanged", false},
        {rowOf(client), Action::contextGenerateInvoice, "unchanged", true},
        {rowOf(folder), Action::contextGenerateInvoice, "unchanged", true},
        {rowOf(invoiceJob), Action::contextGenerateInvoice, "unchanged", false},
        {blank, Action::contextGenerateInvoice, "unchanged", false},
        {rowOf(job), Action::contextNewJob, "unchanged", true},
        {blank, Action::contextNewJobFolder, "unchanged", false},
        {blank, Action::contextNewClient, "unchanged", true},
        {rowOf(job), Action::deleteSelected, "Delete Job", true},
        {-1, Action::deleteSelected, "Delete", false},
        {-1, Action::duplicate, "Duplicate Client", false},
        {-1, Action::duplicateWithoutTimingData, "Duplicate Client Without Timing Data", false},
        {-1, Action::newJob, "unchanged", false},
        {rowOf(folder), Action::newJobFolder, "unchanged", true},
        {rowOf(folder), Action::archiveSelected, "Archive Folder", true},
        {rowOf(folder), Action::duplicate, "Duplicate Folder", true},
        {-1, Action::newClient, "unchanged", true},
    };
    for (const auto& c : cases) {
        if (c.action >= Action::contextNewClient)
            rightClick(c.row);
        else
            outline().selectRow(c.row);
        QAction item(QStringLiteral("unchanged"));
        EXPECT_EQ(m_controller->validate(c.action, &item), c.enabled) << c.row << " " << int(c.action);
        EXPECT_EQ(item.text(), c.title) << c.row << " " << int(c.action);
    }

    // In the archived group nothing duplicates or is created below a row.
    write([&] { m_profile->clients().removeAt(0); m_profile->archivedClients().append(client); });
    showGroup(kSelectedJobGroup::archived);
    rightClick(rowOf(client));
    QAction item;
    EXPECT_TRUE(m_controller->validate(Action::contextArchive, &item));
    EXPECT_EQ(item.text(), QStringLiteral("Unarchive Client"));
    EXPECT_FALSE(m_controller->validate(Action::contextDuplicate, &item));
    EXPECT_FALSE(m_controller->validate(Action::contextNewJob, &item));
    EXPECT_FALSE(m_controller->validate(Action::contextGenerateInvoice, &item));
}

// ----- archiving

TEST_F(SidebarCommands, ArchivingRebuildsTheFolderPathByExactTitle)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job, archivedB;
    write([&] {
        client = addClient(QStringLiteral("A"));
        auto a = addFolder(*client, QStringLiteral("A"));
        auto b = addFolder(*a, QStringLiteral("B"));
        auto c = addFolder(*b, QStringLiteral("C"));
        job = addJob(*c, QStringLiteral("J"));
        addFolder(*client, QStringLiteral("a"), true);
        auto archivedA = addFolder(*client, QStringLiteral("A"), true);
        archivedB = addFolder(*archivedA, QStringLiteral("B"));
        addJob(*archivedB, QStringLiteral("Other"));
    });
    showProfile(m_profile);
    m_controller->archive(job);
    ASSERT_EQ(titles(archivedB->subJobs()), (QStringList{"C", "Other"}));
    auto newC = archivedB->subJobs().first();
    EXPECT_EQ(titles(newC->subJobs()), QStringList{"J"});
    EXPECT_EQ(job->parentJobFolder(), newC);
    const QStringList expanded = InterfaceState::expandedIDs(*client, kSelectedJobGroup::archived);
    for (const auto& folder : job->enclosingFolders())
        EXPECT_TRUE(expanded.contains(folder->id())) << folder->title().toStdString();
    EXPECT_EQ(m_events, QStringList());
}

TEST_F(SidebarCommands, ArchivingAndUnarchivingClientsMoveTheSelectionAndTheGroup)
{
    std::shared_ptr<Client> c0, c1, c2;
    write([&] {
        c0 = addClient(QStringLiteral("C0"));
        c1 = addClient(QStringLiteral("C1"));
        c2 = addClient(QStringLiteral("C2"));
    });
    showProfile(m_profile);
    select(c2);
    m_controller->toggleArchive(rowOf(c2));
    EXPECT_EQ(selectedName(), QStringLiteral("C1"));
    EXPECT_EQ(names(m_profile->archivedClients()), QStringList{"C2"});
    select(c0);
    m_controller->toggleArchive(rowOf(c0));
    EXPECT_EQ(selectedName(), QStringLiteral("C1"));
    m_controller->toggleArchive(rowOf(c1));
    MainQueue::drain();
    EXPECT_EQ(lastForwarded(), m_profile);
    EXPECT_EQ(rows(), QStringList{"-"});

    showGroup(kSelectedJobGroup::archived);
    for (const auto& client : {c1, c0, c2}) {
        m_controller->toggleArchive(rowOf(client));
        MainQueue::drain();
    }
    EXPECT_FALSE(m_controller->isShowingArchive());
    EXPECT_EQ(names(m_profile->clients()), (QStringList{"C2", "C0", "C1"}));
}

// ----- trashing

TEST_F(SidebarCommands, TrashingSelectsTheNeighbour)
{
    std::vector<std::shared_ptr<Client>> clients;
    write([&] {
        for (int i = 0; i < 5; ++i)
            clients.push_back(addClient(QStringLiteral("C%1").arg(i)));
    });
    showProfile(m_profile);
    struct Case {
        int trashed;
        QString selected;
    };
    for (const auto& c : std::vector<Case>{{3, "C2"}, {1, "C0"}, {0, "C2"}}) {
        auto client = clients[static_cast<size_t>(c.trashed)];
        select(client);
        m_controller->perform(Action::deleteSelected);
        EXPECT_EQ(selectedName(), c.selected) << c.trashed;
    }
    EXPECT_EQ(names(m_profile->clients()), (QStringList{"C2", "C4"}));
    EXPECT_EQ(m_undo.undoActionName(), QStringLiteral("Delete Client"));
}

TEST_F(SidebarCommands, TrashingJobsSelectsTheEntryBeforeOrTheClient)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> j0, f1, j2, inner0, inner1;
    write([&] {
        client = addClient(QStringLiteral("A"));
        j0 = addJob(*client, QStringLiteral("J0"));
        f1 = addFolder(*client, QStringLiteral("F1"));
        inner0 = addJob(*f1, QStringLiteral("I0"));
        inner1 = addJob(*f1, QStringLiteral("I1"));
        j2 = addJob(*client, QStringLiteral("J2"));
    });
    showProfile(m_profile);
    expand(client);
    expand(f1);
    // Inside a folder the entry before it in that folder is selected.
    select(inner1);
    m_controller->perform(Action::deleteSelected);
    EXPECT_EQ(selectedName(), QStringLiteral("I0"));
    EXPECT_EQ(m_undo.undoActionName(), QStringLiteral("Delete Job"));
    // The first job's next entry is a folder: the client is selected.
    select(j0);
    m_controller->perform(Action::deleteSelected);
    EXPECT_EQ(selectedName(), QStringLiteral("A"));
    rightClick(f1);
    m_controller->perform(Action::contextDelete);
    EXPECT_EQ(m_undo.undoActionName(), QStringLiteral("Delete Folder"));
    EXPECT_EQ(titles(client->jobs()), QStringList{"J2"});
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"A", "  J2", "-"}));

    // Undo, redo and undo again act on the one folder under one name.
    m_undo.undo();
    MainQueue::drain();
    EXPECT_EQ(titles(client->jobs()), (QStringList{"F1", "J2"}));
    EXPECT_EQ(m_undo.redoActionName(), QStringLiteral("Delete Folder"));
    m_undo.redo();
    EXPECT_EQ(titles(client->jobs()), QStringList{"J2"});
    EXPECT_EQ(m_undo.undoActionName(), QStringLiteral("Delete Folder"));
    m_undo.undo();
    MainQueue::drain();
    EXPECT_EQ(titles(client->jobs()), (QStringList{"F1", "J2"}));
    EXPECT_EQ(rows().mid(0, 3), (QStringList{"A", "  F1", "    I0"}));
}

TEST_F(SidebarCommands, TheWarningAsksWithPlainTextsAndCancelKeepsEverything)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job;
    write([&] {
        client = addClient(QStringLiteral("A"));
        job = addJob(*client, QStringLiteral("Design"));
        addFolder(*client, QStringLiteral("<img src=x>"));
    });
    UserDefaults::standard().setBool(QStringLiteral("deleteJobWarning"), true);
    showProfile(m_profile);
    expand(client);
    QStringList asked;
    bool cancel = true;
    Alert::setResponderForTesting([&](Alert& alert) {
        asked << alert.messageText() << alert.informativeText() << alert.buttons().front()->text()
              << alert.buttons().back()->text();
        EXPECT_EQ(alert.defaultButton(), alert.buttons().front());
        return cancel ? alert.buttons().back() : alert.buttons().front();
    });
    select(job);
    m_controller->perform(Action::deleteSelected);
    EXPECT_EQ(asked, (QStringList{"Delete \"Design\"?", "Are you sure you want to delete the job \"Design\"?", "Delete",
                                  "Cancel"}));
    EXPECT_EQ(client->jobs().count(), 2);
    EXPECT_FALSE(m_undo.canUndo());
    // Folders ask only with their own preference.
    asked.clear();
    m_controller->deleteRow(rowOf(client->jobs().at(1)));
    EXPECT_TRUE(asked.isEmpty());
    cancel = false;
    m_controller->deleteRow(rowOf(job));
    EXPECT_EQ(client->jobs().count(), 0);
    // Redo trashes again without asking.
    asked.clear();
    m_undo.undo();
    m_undo.redo();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(job->isTrashed());
    UserDefaults::standard().removeObjectForKey(QStringLiteral("deleteJobWarning"));
}

TEST_F(SidebarCommands, TrashingTheRunningTimersJobStopsItBeforeTheWrite)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> folder, job;
    std::shared_ptr<JobTimingItem> timing;
    write([&] {
        client = addClient(QStringLiteral("A"));
        folder = addFolder(*client, QStringLiteral("F"));
        job = addJob(*folder, QStringLiteral("J"));
        timing = addTiming(*job);
    });
    TimerInfo::shared().setCurrentTimingItemID(timing->id());
    showProfile(m_profile);
    m_controller->trashJob(folder);
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    EXPECT_EQ(m_events, QStringList{"stop"});
    EXPECT_EQ(m_stopsInWrite, 0);
    EXPECT_TRUE(folder->isInTrash());
}

TEST_F(SidebarCommands, UndoAfterTheOwningListWentLeavesTheObjectTrashedAndNoRedo)
{
    std::shared_ptr<Profile> other;
    std::shared_ptr<Client> client;
    write([&] {
        other = addProfile();
        client = addClient(QStringLiteral("A"), false, other);
    });
    showProfile(other);
    m_controller->trashClient(client);
    write([&] { m_db->remove(other); });
    m_undo.undo();
    EXPECT_TRUE(client->isTrashed());
    EXPECT_FALSE(m_undo.canRedo());
}

TEST_F(SidebarCommands, UndoAcrossProfilesRevealsTheJob)
{
    std::shared_ptr<Profile> other;
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job;
    write([&] {
        addClient(QStringLiteral("Here"));
        other = addProfile();
        client = addClient(QStringLiteral("There"), false, other);
        job = addJob(*client, QStringLiteral("J"));
    });
    showProfile(other);
    m_controller->trashJob(job);
    showProfile(m_profile);
    m_undo.undo();
    MainQueue::drain();
    EXPECT_EQ(m_delegate->profile(), other);
    EXPECT_EQ(selectedName(), QStringLiteral("J"));
}

// ----- duplicating

TEST_F(SidebarCommands, DuplicatesFollowTheirSourcesWithOrWithoutTimingData)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job, untitled, invoices;
    write([&] {
        client = addClient(QStringLiteral("A"));
        job = addJob(*client, QStringLiteral("J"));
        addTiming(*job);
        untitled = addJob(*client, QString());
        invoices = addFolder(*client, QStringLiteral("Invoices"));
        addTiming(*addJob(*invoices, QStringLiteral("Inner")));
        client->setDefaultInvoiceFolder(invoices);
        addJob(*client, QStringLiteral("Old"), true);
    });
    showProfile(m_profile);
    expand(client);
    select(job);
    m_controller->perform(Action::duplicateWithoutTimingData);
    EXPECT_EQ(titles(client->jobs()).mid(0, 2), (QStringList{"J", "J Copy"}));
    EXPECT_EQ(selectedName(), QStringLiteral("J Copy"));
    EXPECT_EQ(timingCount(*client->jobs().at(1)), 0);
    m_controller->duplicateJob(untitled, true);
    EXPECT_EQ(client->jobs().at(3)->title(), QStringLiteral(" Copy"));
    m_controller->duplicateJob(invoices, true);
    EXPECT_EQ(client->defaultInvoiceFolder(), client->jobs().at(5));
    EXPECT_EQ(titles(client->jobs().at(5)->subJobs()), QStringList{"Inner"});
    EXPECT_EQ(timingCount(*client->jobs().at(5)), 1);

    m_controller->duplicateClient(client, false);
    ASSERT_EQ(names(m_profile->clients()), (QStringList{"A", "A Copy"}));
    auto copy = m_profile->clients().at(1);
    EXPECT_EQ(titles(copy->jobs()), titles(client->jobs()));
    EXPECT_EQ(titles(copy->archivedJobs()), QStringList{"Old"});
    int timings = 0;
    for (const auto& copied : copy->jobs())
        timings += timingCount(*copied);
    EXPECT_EQ(timings, 0);
    EXPECT_EQ(selectedName(), QStringLiteral("A Copy"));
    MainQueue::drain();
    EXPECT_EQ(rows().back(), QStringLiteral("-"));
}

// ----- moving and copying

TEST_F(SidebarCommands, TheMoveMenuOffersClientsAndFolders)
{
    std::shared_ptr<Client> a, b, c;
    std::shared_ptr<Job> job, locked;
    write([&] {
        a = addClient(QStringLiteral("A"));
        b = addClient(QStringLiteral("B"));
        c = addClient(QStringLiteral("C & D"));
        job = addJob(*a, QStringLiteral("J"));
        addFolder(*a, QStringLiteral("F"));
        addFolder(*a, QString());
        addFolder(*c, QStringLiteral("H"));
        locked = addJob(*a, QStringLiteral("L"));
        locked->setLocked(true);
    });
    showProfile(m_profile);
    expand(a);
    rightClick(job);
    QAction* move = m_controller->moveToMenuItem();
    ASSERT_TRUE(move->isVisible());
    EXPECT_EQ(move->text(), QStringLiteral("Move Job To"));
    EXPECT_EQ(m_controller->copyToMenuItem()->text(), QStringLiteral("Copy Job To"));
    const auto top = move->menu()->actions();
    ASSERT_EQ(top.size(), 3);
    const auto inA = top[0]->menu()->actions();
    ASSERT_EQ(inA.size(), 4);
    EXPECT_FALSE(inA[0]->isEnabled());
    EXPECT_TRUE(inA[1]->isSeparator());
    EXPECT_EQ(inA[2]->text(), QStringLiteral("F"));
    EXPECT_EQ(inA[3]->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(top[1]->menu(), nullptr);
    EXPECT_TRUE(top[1]->isEnabled());
    EXPECT_EQ(top[2]->text(), QStringLiteral("C && D"));
    EXPECT_EQ(top[2]->menu()->actions()[2]->text(), QStringLiteral("H"));

    rightClick(locked);
    const auto lockedTop = m_controller->moveToMenuItem()->menu()->actions();
    EXPECT_FALSE(lockedTop[1]->isEnabled());
    EXPECT_FALSE(lockedTop[2]->isEnabled());
    EXPECT_EQ(lockedTop[2]->menu(), nullptr);

    rightClick(a);
    EXPECT_FALSE(m_controller->moveToMenuItem()->isVisible());
    EXPECT_FALSE(m_controller->copyToMenuItem()->isVisible());
}

TEST_F(SidebarCommands, LongNamesInTheMoveMenuEndInAnEllipsisSoNestedMenusFitSideBySide)
{
    const QString longName = QStringLiteral("Acme & Worldwide Consolidated Industries and Very Long Named Holdings "
                                            "Incorporated of the Northern Hemisphere Ltd");
    std::shared_ptr<Job> job;
    write([&] {
        auto own = addClient(QStringLiteral("Own"));
        job = addJob(*own, QStringLiteral("J"));
        auto other = addClient(longName);
        addFolder(*other, longName);
    });
    showProfile(m_profile);
    expand(job->client());
    rightClick(job);
    QMenu* clients = m_controller->moveToMenuItem()->menu();
    ASSERT_NE(clients, nullptr);
    const auto top = clients->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Own")) << "a short name stays whole";
    QMenu* inOther = top[1]->menu();
    ASSERT_NE(inOther, nullptr);
    for (QAction* item : {top[1], inOther->actions()[0], inOther->actions()[2]}) {
        const QString text = item->text();
        EXPECT_TRUE(text.endsWith(u'\u2026')) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Acme && Worldwide"))) << "'&' still shows as written";
    }
    // Three levels side by side: the context menu, the clients and a client's folders.
    const int screen = 1280;
    EXPECT_LT(2 * std::max(clients->sizeHint().width(), inOther->sizeHint().width()), screen * 3 / 4);
}

// Names short enough are kept without being measured: every length gives what eliding gives.
TEST(MoveToMenuTitles, AreWhatElidingTheNameGives)
{
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const int limit = metrics.averageCharWidth() * 48;
    const QString pieces[] = {QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("Acme "), QStringLiteral("\u00e9t\u00e9 ")};
    for (const QString& piece : pieces) {
        for (int count = 0; count < 120; count += 3) {
            const QString name = piece.repeated(count);
            QString expected = metrics.elidedText(name, Qt::ElideRight, limit);
            EXPECT_EQ(MoveToMenus::menuTitle(name), expected.replace(u'&', QStringLiteral("&&"))) << name.toStdString();
        }
    }
}

TEST_F(SidebarCommands, MovesAndCopiesLandWhereAsked)
{
    std::shared_ptr<Client> a, b;
    std::vector<std::shared_ptr<Job>> jobs;
    std::shared_ptr<Job> folder, sub;
    write([&] {
        a = addClient(QStringLiteral("A"));
        b = addClient(QStringLiteral("B"));
        for (int i = 0; i < 4; ++i)
            jobs.push_back(addJob(*a, QStringLiteral("J%1").arg(i)));
        folder = addFolder(*a, QStringLiteral("F"));
        sub = addFolder(*folder, QStringLiteral("S"));
        b->setHourlyRate(Decimal(90));
    });
    showProfile(m_profile);
    expand(a);
    expand(b);
    m_controller->moveOrCopyJob(jobs[1], a, nullptr, 3, false, false);
    EXPECT_EQ(titles(a->jobs()), (QStringList{"J0", "J2", "J1", "J3", "F"}));
    m_controller->moveOrCopyJob(jobs[0], a, nullptr, 0, true, true);
    EXPECT_EQ(a->jobs().first()->title(), QStringLiteral("J0 Copy"));
    EXPECT_EQ(selectedName(), QStringLiteral("J0 Copy"));
    m_controller->moveOrCopyJob(jobs[0], a, folder, 0, true, true);
    EXPECT_EQ(folder->subJobs().first()->title(), QStringLiteral("J0"));

    // Across clients: settings adopted, open folders carried over, the selection kept and stored.
    expand(folder);
    expand(sub);
    select(jobs[2]);
    m_controller->moveOrCopyJob(jobs[2], b, nullptr, 0, false, true);
    EXPECT_EQ(jobs[2]->client(), b);
    EXPECT_EQ(jobs[2]->hourlyRate(), b->hourlyRate());
    EXPECT_EQ(selectedName(), QStringLiteral("J2"));
    EXPECT_EQ(InterfaceState::selectedJobID(*b, kSelectedJobGroup::active), jobs[2]->id());
    m_controller->moveOrCopyJob(folder, b, nullptr, 0, false, true);
    const QStringList open = InterfaceState::expandedIDs(*b, kSelectedJobGroup::active);
    EXPECT_TRUE(open.contains(folder->id()));
    EXPECT_TRUE(open.contains(sub->id()));
    EXPECT_FALSE(InterfaceState::expandedIDs(*a, kSelectedJobGroup::active).contains(folder->id()));
    EXPECT_EQ(ClientListViewController::folderIDs(*folder), (QStringList{folder->id(), sub->id()}));
    MainQueue::drain();
    EXPECT_EQ(rows(), (QStringList{"A", "  J0 Copy", "  J0", "  J1", "  J3", "B", "  F", "    J0", "    S", "  J2", "-"}));
}

TEST_F(SidebarCommands, TheJobsMenuLeavesOutWhatCannotReceiveItems)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> only, folder;
    write([&] {
        client = addClient(QStringLiteral("A"));
        only = addJob(*client, QStringLiteral("Only"));
        folder = addFolder(*client, QString());
        addJob(*folder, QStringLiteral("Locked"))->setLocked(true);
    });
    QWidget parent;
    EXPECT_EQ(MoveToMenus::jobsMenu(client->jobs().toVector(), only.get(), {}, &parent), nullptr);
    write([&] { addJob(*folder, QString()); });
    QMenu* menu = MoveToMenus::jobsMenu(client->jobs().toVector(), only.get(), {}, &parent);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString());
    EXPECT_EQ(menu->actions()[0]->menu()->actions()[0]->text(), QStringLiteral("Untitled"));

    QMenu plain;
    plain.addAction(QStringLiteral("x"));
    auto [moveItem, copyItem] = MoveToMenus::insertMoveAndCopyToItems(plain, 99);
    EXPECT_EQ(plain.actions().mid(1), (QList<QAction*>{moveItem, copyItem}));
}

// ----- create invoice

class RecordingSheet : public QWidget, public CreateInvoiceSheet {
public:
    explicit RecordingSheet(QStringList& events, QWidget* parent) : QWidget(parent), m_events(events) {}
    QWidget* sheetWidget() override { return this; }
    void setJob(const std::shared_ptr<Job>&) override {}
    void setClient(const std::shared_ptr<Client>&) override {}
    void setClientListController(ClientListViewController*) override {}
    void configure(const std::shared_ptr<BaseObject>& object) override
    {
        auto job = std::dynamic_pointer_cast<Job>(object);
        InterfaceState::setInvoiceCreationScope(*job->client(), job->isJobFolder() ? 1 : 0);
    }
    void jobDidChange() override {}
    void reloadTemplates() override {}
    void updateSheet() override {}
    void collectJobs() override {}
    void showEvent(QShowEvent*) override { m_events << QStringLiteral("shown"); }
    QStringList& m_events;
};

TEST_F(SidebarCommands, CreateInvoiceStoresTheScopeAndStopsTheTimerFirst)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> folder, job;
    write([&] {
        client = addClient(QStringLiteral("A"));
        folder = addFolder(*client, QStringLiteral("F"));
        job = addJob(*client, QStringLiteral("J"));
    });
    showProfile(m_profile);
    expand(client);
    m_controller->showCreateInvoiceSheet(rowOf(client));
    EXPECT_TRUE(m_events.isEmpty());
    SceneRegistry::shared().registerScene(QString(ClientListKeys::createInvoiceStoryboard),
                                          QString(ClientListKeys::createInvoiceSheetIdentifier),
                                          [this](QWidget* parent) { return new RecordingSheet(m_events, parent); });
    for (const auto& [object, scope] : std::vector<std::pair<std::shared_ptr<BaseObject>, int>>{
             {client, 2}, {folder, 1}, {job, 0}}) {
        m_events.clear();
        m_controller->showCreateInvoiceSheet(rowOf(object));
        EXPECT_EQ(m_events, (QStringList{"stop", "shown"}));
        EXPECT_EQ(InterfaceState::invoiceCreationScope(*client), scope);
        // It hangs from the top of the window, centred.
        QWidget* sheet = m_controller->window()->findChildren<RecordingSheet*>().constLast();
        EXPECT_EQ(sheet->y(), m_controller->window()->geometry().top());
        EXPECT_LE(std::abs(sheet->geometry().center().x() - m_controller->window()->geometry().center().x()), 1);
    }
    SceneRegistry::shared().clear();
}

} // namespace
} // namespace tessary::test
