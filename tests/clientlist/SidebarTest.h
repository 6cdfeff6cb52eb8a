#pragma once
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "model/support/ModelTest.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QAbstractItemModelTester>
#include <QTest>

namespace tessary::test {

// A profile of an account, the app delegate, and the sidebar on an offscreen window, with the
// model checked by the item-model tester and every forwarded detail recorded.
class SidebarTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
        m_delegate = std::make_unique<AppDelegate>();
        write([&] {
            m_account = std::make_shared<Account>();
            m_db->add(m_account);
            m_profile = addProfile();
        });
        m_forwardObserver = NotificationCenter::defaultCenter().observe(
            QString(AppKeys::selectedDetailObjectChangedNotification), nullptr, nullptr,
            [this](const Notification& n) {
                const auto* object = n.objectAs<std::shared_ptr<BaseObject>>();
                m_forwarded.push_back(object ? *object : nullptr);
            });
    }
    void TearDown() override
    {
        m_forwardObserver.invalidate();
        m_forwarded.clear();
        m_delayed.clear();
        m_tester.reset();
        m_controller.reset();
        m_delegate.reset();
        ModelTest::TearDown();
    }

    void makeController()
    {
        m_controller = std::make_unique<ClientListViewController>();
        m_controller->setRevealExpansionScheduler([this](std::function<void()> work) { m_delayed.push_back(std::move(work)); });
        m_tester = std::make_unique<QAbstractItemModelTester>(m_controller->listModel(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_controller->resize(320, 900);
        m_controller->show();
    }
    // Makes the profile current, as the shell does, and lets the sidebar load and restore.
    void showProfile(const std::shared_ptr<Profile>& profile)
    {
        if (!m_controller)
            makeController();
        m_delegate->setProfile(profile);
        MainQueue::drain();
    }
    void showGroup(kSelectedJobGroup group)
    {
        m_delegate->setClientListGroup(group, m_profile);
        MainQueue::drain();
    }

    // The helpers below run inside the caller's write.
    std::shared_ptr<Profile> addProfile()
    {
        auto profile = std::make_shared<Profile>();
        m_db->add(profile);
        profile->setAccount(m_account);
        return profile;
    }
    std::shared_ptr<Client> addClient(const QString& name, bool archived = false, std::shared_ptr<Profile> owner = nullptr)
    {
        if (!owner)
            owner = m_profile;
        auto client = std::make_shared<Client>();
        m_db->add(client);
        client->setName(name);
        client->setProfile(owner);
        (archived ? owner->archivedClients() : owner->clients()).append(client);
        return client;
    }
    std::shared_ptr<Job> addJob(Client& client, const QString& title, bool archived = false)
    {
        auto job = Job::create(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
        job->setTitle(title);
        return job;
    }
    std::shared_ptr<Job> addJob(Job& folder, const QString& title)
    {
        auto job = Job::create(folder, *m_db, folder.subJobs().count());
        job->setTitle(title);
        return job;
    }
    std::shared_ptr<Job> addFolder(Client& client, const QString& title, bool archived = false)
    {
        auto folder = Job::createFolder(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
        folder->setTitle(title);
        return folder;
    }
    std::shared_ptr<Job> addFolder(Job& parent, const QString& title)
    {
        auto folder = Job::createFolder(parent, *m_db, parent.subJobs().count());
        folder->setTitle(title);
        return folder;
    }

    ClientOutlineView& outline() { return *m_controller->outlineView(); }
    ClientListModel& model() { return *m_controller->listModel(); }

    // The visible rows from the top, indented two spaces per level; the blank row is "-".
    QStringList rows()
    {
        QStringList shown;
        for (int row = 0; row < outline().numberOfRows(); ++row) {
            const QModelIndex index = outline().indexForRow(row);
            int depth = 0;
            for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
                ++depth;
            const QString name = index.data().toString();
            shown << QString(depth * 2, u' ') + (name.isEmpty() ? QStringLiteral("-") : name);
        }
        return shown;
    }
    int rowOf(const std::shared_ptr<BaseObject>& object) { return m_controller->rowOfItem(object->id()); }
    // Opens or closes the row and lets the observations it starts register.
    void expand(const std::shared_ptr<BaseObject>& object)
    {
        m_controller->setItemExpanded(true, rowOf(object));
        MainQueue::drain();
    }
    void collapse(const std::shared_ptr<BaseObject>& object)
    {
        m_controller->setItemExpanded(false, rowOf(object));
        MainQueue::drain();
    }
    void select(const std::shared_ptr<BaseObject>& object) { outline().selectRow(rowOf(object)); }
    QString selectedName() { return outline().selectedIndex().data().toString(); }
    std::shared_ptr<BaseObject> lastForwarded() { return m_forwarded.empty() ? nullptr : m_forwarded.back(); }

    // A real left click in the middle of the row.
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = outline().visualRect(outline().indexForRow(row));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    std::unique_ptr<AppDelegate> m_delegate;
    std::shared_ptr<Account> m_account;
    std::shared_ptr<Profile> m_profile;
    std::unique_ptr<ClientListViewController> m_controller;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::vector<std::shared_ptr<BaseObject>> m_forwarded;
    // Work the sidebar put off for a fixed time; a test runs it when that time has come.
    std::vector<std::function<void()>> m_delayed;
    NotificationCenter::Observation m_forwardObserver;
};

} // namespace tessary::test
