#pragma once
#include "app/AppDelegate.h"
#include "app/PersistedClasses.h"
#include "controls/Alert.h"
#include "controls/FilePanels.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "model/UserDefaultsKeys.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessary::test {

// Answers the open dialog with a fixed file, or cancels with an empty one.
class AnsweringOpenPanel : public OpenPanel {
public:
    void begin(QWidget*, const FileRequest&, std::function<void(const QString&)> done) override
    {
        ++opened;
        if (!answer.isEmpty())
            done(answer);
    }
    QString answer;
    int opened = 0;
};

// A launched shell with an account, its profile and a client in US English, a fake open
// dialog, alerts answered by a recorder, and a count of every commit.
class DetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setNow(Date(1'750'000'000));
        Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
        db::Database::closeDefaultDatabase();
        m_folder = freshFolder();
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->setDatabasePath(m_folder + QStringLiteral("/Tessary.sqlite"));
        m_delegate->setOpenFailureHandler([](const QString&, const QString& reason) {
            throw std::runtime_error(reason.toStdString());
        });
        m_delegate->configureDatabase();
        m_delegate->applicationWillFinishLaunching();
        MainQueue::drain();
        m_db = &db::Database::defaultDatabase();
        m_profile = m_delegate->profile();
        write([&] {
            m_client = Client::create(m_profile, *m_db, 0, false);
            m_client->setName(QStringLiteral("Acme"));
            m_client->setFormatRegionIdentifier(QStringLiteral("en_US"));
            m_profile->setFormatRegionIdentifier(QStringLiteral("en_US"));
        });
        OpenPanel::setShared(&m_openPanel);
        Alert::setResponderForTesting([this](Alert& alert) -> QAbstractButton* {
            m_alerts << alert.messageText();
            for (QAbstractButton* button : alert.buttons())
                if (button->text() == m_alertAnswer)
                    return button;
            return nullptr;
        });
        m_commitObservation = m_db->observe([this] { ++m_commits; });
        MainQueue::drain();
        m_commits = 0;
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        MainQueue::drain();
        m_commitObservation.invalidate();
        OpenPanel::setShared(nullptr);
        Alert::setResponderForTesting(nullptr);
        UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::deleteProfileWarning));
        m_client.reset();
        m_profile.reset();
        m_delegate.reset();
        db::Database::closeDefaultDatabase();
        Locale::overrideCurrentIdentifier(QString());
        Clock::reset();
    }

    void write(const std::function<void()>& block) { m_db->write(block); }

    // Picture reads run on the thread pool; their results arrive on the main queue.
    static void settle()
    {
        MainQueue::drain();
        QThreadPool::globalInstance()->waitForDone();
        MainQueue::drain();
    }

    // The user replaces the field's text and presses Return.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    static void choose(QComboBox* popup, int tag)
    {
        popup->setCurrentIndex(popup->findData(tag));
        emit popup->activated(popup->currentIndex());
    }

    // A picture file of one colour.
    QString pictureFile(const QString& name, QColor color, QSize size = {40, 30})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_folder + u'/' + name;
        image.save(path);
        return path;
    }

    // Counts the changes delivered to an observer other than the pane.
    struct Observer {
        explicit Observer(db::Object& object)
        {
            token = object.observe([this](const db::ObjectChange& change) {
                if (change.kind == db::ObjectChange::Kind::Change)
                    ++changes;
            });
        }
        int changes = 0;
        db::NotificationToken token;
    };

    QString m_folder;
    std::unique_ptr<AppDelegate> m_delegate;
    db::Database* m_db = nullptr;
    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Client> m_client;
    AnsweringOpenPanel m_openPanel;
    QStringList m_alerts;
    QString m_alertAnswer;
    int m_commits = 0;
    db::NotificationToken m_commitObservation;
};

} // namespace tessary::test
