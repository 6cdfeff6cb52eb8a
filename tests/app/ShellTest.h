#pragma once
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "model/UserDefaultsKeys.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessary::test {

// Notifications of the shell, as "name:object id" ("-" for none), in posting order.
class NotificationLog {
public:
    NotificationLog()
    {
        for (QLatin1StringView name : {AppKeys::accountChangedNotification, AppKeys::profileChangedNotification,
                                       AppKeys::selectedDetailObjectChangedNotification, AppKeys::stopTimerNotification})
            m_observations.push_back(NotificationCenter::defaultCenter().observe(
                QString(name), nullptr, nullptr, [this](const Notification& note) { m_entries << describe(note); }));
    }
    QStringList entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    static QString describe(const Notification& note)
    {
        QString id = QStringLiteral("-");
        if (auto* account = note.objectAs<std::shared_ptr<Account>>())
            id = (*account)->id();
        else if (auto* profile = note.objectAs<std::shared_ptr<Profile>>())
            id = (*profile)->id();
        else if (auto* object = note.objectAs<std::shared_ptr<BaseObject>>())
            id = (*object)->id();
        return note.name + u':' + id;
    }
    std::vector<NotificationCenter::Observation> m_observations;
    QStringList m_entries;
};

// A fresh database file and clean start-up defaults for every test; a delegate made on demand.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::Database::closeDefaultDatabase();
        m_path = freshFolder() + QStringLiteral("/Tessary.sqlite");
        UserDefaults& defaults = UserDefaults::standard();
        for (QLatin1StringView key : {AppKeys::schemaVersion, AppKeys::selectedAccountID, UserDefaultsKeys::selectedInvoiceJobID})
            defaults.removeObjectForKey(QString(key));
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    }
    void TearDown() override
    {
        MainQueue::drain();
        m_delegate.reset();
        db::Database::closeDefaultDatabase();
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    }

    AppDelegate& delegate(std::optional<QString> build = QStringLiteral("420"))
    {
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->setBuildNumberText(std::move(build));
        m_delegate->setDatabasePath(m_path);
        m_delegate->setOpenFailureHandler([](const QString&, const QString& reason) {
            throw std::runtime_error(reason.toStdString());
        });
        return *m_delegate;
    }

    // Steps A and B of a launch.
    AppDelegate& launch(std::optional<QString> build = QStringLiteral("420"))
    {
        AppDelegate& app = delegate(std::move(build));
        app.configureDatabase();
        app.applicationWillFinishLaunching();
        return app;
    }

    // Writes a database file of the given schema version before the launch, then closes it.
    void prepare(uint64_t version, const std::function<void(db::Database&)>& fill)
    {
        db::Configuration configuration = ModelSchema::configuration(m_path, version);
        configuration.classes = persistedClasses();
        db::Database::setDefaultConfiguration(configuration);
        db::Database& database = db::Database::defaultDatabase();
        database.write([&] { fill(database); });
        db::Database::closeDefaultDatabase();
    }

    static void setRemembered(qint64 version) { UserDefaults::standard().setInteger(QString(AppKeys::schemaVersion), version); }
    static qint64 remembered() { return UserDefaults::standard().integerForKey(QString(AppKeys::schemaVersion)); }

    db::Database& database() { return db::Database::defaultDatabase(); }

    QString m_path;
    std::unique_ptr<AppDelegate> m_delegate;
};

} // namespace tessary::test
