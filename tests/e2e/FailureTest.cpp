#include "E2eSession.h"
#include "model/Client.h"
#include "model/Profile.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// A small tmpfs over a folder for the test's life. Mounting needs root; error says why not.
class TemporaryMount {
public:
    TemporaryMount(const QString& folder, unsigned long flags, const char* options) : m_folder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", flags, options) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TemporaryMount()
    {
        // Detached, so that a copy still running when a test fails cannot keep it.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TemporaryMount(const TemporaryMount&) = delete;
    TemporaryMount& operator=(const TemporaryMount&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

#define REQUIRE_MOUNT(mount)                                                                                     \
    if (!(mount).isMounted())                                                                                    \
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << qPrintable((mount).error()) << "); this test needs root"

// The alert among the visible windows titled "Tessary" that is not the main window.
QString waitForAlert(const E2eSession& session, const QString& mainWindow = {})
{
    QString alert;
    waitUntil(
        [&] {
            const QString found = session.xdotool(
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Tessary$")});
            for (const QString& id : found.split(u'\n', Qt::SkipEmptyParts))
                if (id.trimmed() != mainWindow)
                    alert = id.trimmed();
            return !alert.isEmpty();
        },
        kPatience);
    return alert;
}

// Fills the file system under the folder to the last byte.
void fillUp(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // The last partial block, byte by byte.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

// Makes a change in the shown window (New Client writes) and expects the application to stop on it:
// an alert with content, dismissed with Return, then status 1. The console's text is left in errors.
void expectChangeStopsWithAlert(E2eSession& session, QProcess& app, const QString& window, const QString& screenshot,
                                QString& errors)
{
    ASSERT_TRUE(session.pressKeys(window, QStringLiteral("ctrl+shift+n")));
    const QString alert = waitForAlert(session, window);
    ASSERT_FALSE(alert.isEmpty()) << "no alert: " << qPrintable(E2eSession::describe(app));
    const bool painted = session.waitForContent(alert);
    const QString shot = keepScreenshot(session.grabScreen(), screenshot);
    EXPECT_TRUE(painted) << "a blank alert, see " << qPrintable(shot);

    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    ASSERT_TRUE(E2eSession::waitForExit(app));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "stopped by a signal";
    EXPECT_EQ(app.exitCode(), 1);
    errors = QString::fromLocal8Bit(app.readAllStandardError());
}

TEST(EndToEnd, AReadOnlyDataFolderIsNamedInAnAlertAndNothingChanges)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    TemporaryMount mount(session.dataFolder(), MS_RDONLY, "size=1m,mode=0700");
    REQUIRE_MOUNT(mount);

    QProcess& app = session.launch();
    const QString alert = waitForAlert(session);
    ASSERT_FALSE(alert.isEmpty()) << "no alert: " << qPrintable(E2eSession::describe(app));
    // The alert shows what the console says; the console's text is checked.
    const bool painted = session.waitForContent(alert);
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("read-only-folder-alert.png"));
    EXPECT_TRUE(painted) << "a blank alert, see " << qPrintable(shot);
    EXPECT_TRUE(session.visibleWindow().isEmpty() || session.visibleWindow() == alert) << "only the alert shows";

    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    ASSERT_TRUE(E2eSession::waitForExit(app));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_TRUE(errors.contains(QLatin1String("cannot write to its data folder"))) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(session.dataFolder()) && errors.contains(QLatin1String("Read-only file system"))) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QLatin1String("already running"))) << qPrintable(errors);
    EXPECT_TRUE(QDir(session.dataFolder()).isEmpty());
}

// A write the full disk refuses: the alert names the database file and the reason, the process
// ends with status 1, and the file keeps what it held.
TEST(EndToEnd, AWriteToAFullDiskStopsWithAnAlertNamingTheFile)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    TemporaryMount mount(session.dataFolder(), 0, "size=4m,mode=0700");
    REQUIRE_MOUNT(mount);

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    ASSERT_TRUE(waitUntil([&] { return selectionTop(session, window, windowArea(session, window)) >= 0; }, kPatience));
    ASSERT_NO_FATAL_FAILURE(fillUp(session.dataFolder()));
    QString errors;
    ASSERT_NO_FATAL_FAILURE(expectChangeStopsWithAlert(session, app, window, QStringLiteral("full-disk-alert.png"), errors));
    EXPECT_TRUE(errors.contains(QLatin1String("cannot save to ") + session.databasePath())) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QLatin1String("full"))) << qPrintable(errors);

    QFile::remove(session.dataFolder() + QStringLiteral("/filler"));
    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    EXPECT_EQ(opened.database->allObjects(Client::schema()).size(), 1u) << "the refused client is not stored";
}

// A data folder removed while the application runs: the next change stops with an alert naming
// the database, since everything written after it would be lost at quit.
TEST(EndToEnd, AWriteAfterTheDataFolderWasRemovedStopsWithAnAlert)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    ASSERT_TRUE(waitUntil([&] { return selectionTop(session, window, windowArea(session, window)) >= 0; }, kPatience));
    ASSERT_TRUE(QDir(session.dataFolder()).removeRecursively());
    QString errors;
    ASSERT_NO_FATAL_FAILURE(expectChangeStopsWithAlert(session, app, window, QStringLiteral("removed-folder-alert.png"), errors));
    EXPECT_TRUE(errors.contains(QLatin1String("cannot save to ") + session.databasePath() + QLatin1String(": the file was removed")))
        << qPrintable(errors);
}

} // namespace
