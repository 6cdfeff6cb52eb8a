/*
 * Sets up an import run without user interaction: a launched delegate on its own database, an
 * importer with a folder and a home to read from, and a responder that notes and answers alerts.
 * Tests fill m_folder and m_home, run the importer and then look at m_alerts and the delegate.
 */
#pragma once
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/Alert.h"
#include "import/Tessary3Importer.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace tessary::import::testing {

struct ShownAlert {
    QString message;
    QString text;
    QStringList buttons;
};

// A launched delegate on a fresh database, every alert answered with its first button and noted.
class ImportRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default database and the selected account outlast a test, so both are cleared before
        // the delegate is made.
        db::Database::closeDefaultDatabase();
        UserDefaults::standard().removeObjectForKey(QString(AppKeys::selectedAccountID));
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->setBuildNumberText(QStringLiteral("420"));
        m_delegate->setDatabasePath(test::freshFolder() + QStringLiteral("/Tessary.sqlite"));
        m_delegate->configureDatabase();
        m_delegate->applicationWillFinishLaunching();
        m_folder = test::freshFolder();
        m_home = test::freshFolder();
        m_importer.setHomeFolder([this] { return std::optional<QString>(m_home); });
        Alert::setResponderForTesting([this](Alert& alert) -> QAbstractButton* {
            QStringList titles;
            for (QAbstractButton* button : alert.buttons())
                titles << button->text();
            m_alerts.push_back({alert.box()->text(), alert.box()->informativeText(), titles});
            // The last button is the default answer, which for "Try Again" and "Cancel" ends the
            // run; m_answerTryAgain takes the first.
            return m_answerTryAgain ? alert.buttons().front() : alert.buttons().back();
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it goes first; queued work is then run while the
        // delegate still exists.
        Alert::setResponderForTesting(nullptr);
        MainQueue::drain();
        m_delegate.reset();
        db::Database::closeDefaultDatabase();
    }

    QString writePicture(const QString& name, const QColor& colour)
    {
        QDir().mkpath(m_folder + QStringLiteral("/images"));
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_folder + QStringLiteral("/images/") + name;
        image.save(path, "PNG");
        return path;
    }

    std::unique_ptr<AppDelegate> m_delegate;
    Tessary3Importer m_importer;
    QString m_folder;
    QString m_home;
    std::vector<ShownAlert> m_alerts;
    bool m_answerTryAgain = false;
};

} // namespace tessary::import::testing
