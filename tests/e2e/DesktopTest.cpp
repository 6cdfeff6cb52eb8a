#include "E2eSession.h"
#include "app/PersistedClasses.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

const QString settingsTitle = QStringLiteral("General");

// Opens the settings window from the main window by its key; its id.
QString openSettings(E2eSession& session)
{
    const QString main = session.visibleWindow();
    if (main.isEmpty() || !session.pressKeys(main, QStringLiteral("ctrl+comma")) || !session.waitForWindow(kPatience, settingsTitle))
        return {};
    return session.visibleWindow(settingsTitle);
}

TEST(EndToEnd, SettingsTypedAndTickedWithoutReturnAreStoredAtClose)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString settings = openSettings(session);
    ASSERT_FALSE(settings.isEmpty()) << qPrintable(E2eSession::describe(app));
    // The first box has the focus: on to the first deletion warning, tick it, back to the
    // minutes (selected when tabbed into), type, and close without Return.
    for (const char* key : {"Tab", "Tab", "Tab", "space", "shift+Tab", "7", "ctrl+w"})
        ASSERT_TRUE(session.pressKeys(settings, QString::fromLatin1(key))) << key;
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(settingsTitle).isEmpty(); }, kPatience));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    UserDefaults defaults(session.dataFolder(), QString());
    EXPECT_EQ(defaults.integerForKey(QString(UserDefaultsKeys::maxIdleTime)), 7);
    EXPECT_TRUE(defaults.boolForKey(QString(UserDefaultsKeys::deleteProfileWarning)));
}

// The visible top-level windows titled exactly so.
QStringList windowsTitled(const E2eSession& session, const QString& title)
{
    const QString found = session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                           QLatin1Char('^') + title + QLatin1Char('$')});
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(EndToEnd, ImportWithoutThePreviousFolderAsksAndCancelChangesNothing)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    ASSERT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Library/Application Support/Tessary 3")));
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString main = session.visibleWindow();
    // From the bottom of the File menu: Quit, Close Window, the templates, the data.
    for (const char* key : {"alt+f", "Up", "Up", "Up", "Up", "Return"})
        ASSERT_TRUE(session.pressKeys(main, QString::fromLatin1(key))) << key;
    ASSERT_TRUE(waitUntil([&] { return windowsTitled(session, QStringLiteral("Tessary")).size() == 2; }, kPatience))
        << "the alert window";
    QString alert;
    for (const QString& id : windowsTitled(session, QStringLiteral("Tessary")))
        if (id != main)
            alert = id;
    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return windowsTitled(session, QStringLiteral("Tessary")).size() == 1; }, kPatience));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    EXPECT_EQ(opened.database->allObjects(Profile::schema()).size(), 1u) << "nothing was imported";
}

TEST(EndToEnd, TheXIdleSourceGrowsUntilAKeyIsPressed)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    auto idleSeconds = [&session]() -> double {
        QProcess& probe = session.launchProgram(QStringLiteral(TESSARY_IDLE_PROBE));
        if (!E2eSession::waitForExit(probe) || probe.exitCode() != 0)
            return -1;
        return QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble();
    };
    double grown = 0;
    ASSERT_TRUE(waitUntil([&] { return (grown = idleSeconds()) >= 1.5; }, kPatience)) << grown;
    bool ok = false;
    session.xdotool({QStringLiteral("key"), QStringLiteral("shift")}, &ok);
    ASSERT_TRUE(ok);
    const double after = idleSeconds();
    EXPECT_GE(after, 0.0);
    EXPECT_LT(after, grown);
}

} // namespace
