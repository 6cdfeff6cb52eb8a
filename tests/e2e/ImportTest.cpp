/*
 * Imports a small store of the previous version through the application's own menu, alerts and
 * folder dialog, then checks the result in two places. The test first builds the old folder,
 * launches, picks the import command by keys and lets chooseFolderAfterNotFound answer the dialogs
 * up to the success alert. After a quit, the database must hold the profile with its clients and
 * jobs. A second launch and quit follow, and the defaults file must then name that same profile,
 * matched by the id found in the database.
 */
#include "E2eSession.h"
#include "ImportSteps.h"
#include "import/PreviousStoreBuilder.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "platform/PropertyList.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;
using namespace tessary::import::testing;

namespace {

// A macro, because ASSERT_TRUE returns from the function it stands in; in a helper function it
// would leave only the helper and the test would go on.
#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

void writePreviousFolder(const QString& folder)
{
    // Each add returns the new row's key, which later rows take as their reference, so a parent is
    // added before its children: profile, client, the JOBS container, job, task. Index 1 gives
    // "Old Client 1" with "Old Job 1", expected below as "Old Client 1/Old Job 1".
    PreviousStoreBuilder builder(folder);
    const int64_t profile = builder.add("UserProfile", {{"name", QString("Imported Studio")}, {"uniqueID", QString("p1")},
                                                        {"default", int64_t(1)}});
    for (int index = 0; index < 2; ++index) {
        const int64_t client = builder.add("ClientProfile", {{"name", QStringLiteral("Old Client %1").arg(index)},
                                                             {"displayOrder", int64_t(index)}, {"userProfile", profile},
                                                             {"hourlyRate", QString("75")}});
        const int64_t jobs = builder.add("Container", {{"title", QString("JOBS")}, {"client", client}});
        const int64_t job = builder.add("Job", {{"name", QStringLiteral("Old Job %1").arg(index)},
                                                {"displayOrder", int64_t(0)}, {"container", jobs}});
        builder.add("Task", {{"descriptionText", QString("Drawing")}, {"displayOrder", int64_t(0)}, {"job", job}});
    }
}

TEST(EndToEnd, ImportingAChosenFolderConvertsItsStoreAndTheProfileStaysCurrent)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    // With a folder in this place, the folder-not-found alert that the steps below wait for would
    // not be the one to come.
    ASSERT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Library/Application Support/Tessary 3")));
    const QString folder = session.dataFolder() + QStringLiteral("/../Previous Version");
    writePreviousFolder(folder);
    // Resolved after the folder is written, since canonicalFilePath is empty for a path that does
    // not exist. It also removes the "..", so a plain absolute path is typed into the dialog.
    const QString chosen = QFileInfo(folder).canonicalFilePath();

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString main = session.visibleWindow();
    // Quit, Close Window, the templates, then the data.
    for (const char* key : {"alt+f", "Up", "Up", "Up", "Up", "Return"})
        ASSERT_TRUE(session.pressKeys(main, QString::fromLatin1(key))) << key;
    const QString failure = chooseFolderAfterNotFound(session, main, chosen);
    ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
    // The success alert, titled like every alert; the progress sheet has ended before it.
    QString succeeded;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The main window can carry this title too, so it is excluded by its id. A window
            // without content yet is passed over and looked at again on the next round, so Return
            // is not sent to an alert still being drawn.
            const QStringList alerts = session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Tessary$")})
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& id : alerts)
                if (id != main && session.windowShowsContent(id))
                    succeeded = id;
            return !succeeded.isEmpty();
        },
        kPatience))
        << "no success alert";
    session.grabScreen().save(QDir::tempPath() + QStringLiteral("/tessary-e2e-import-succeeded.png"));
    ASSERT_TRUE(session.pressKeys(succeeded, QStringLiteral("Return")));
    // One window left means that the alert has closed and the quit key meets the main window
    // alone.
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(session).size() == 1; }, kPatience));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    QString importedId;
    {
        // The scope closes the database before the second launch opens the same file.
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        QStringList clients;
        for (const db::ObjectPtr& object : opened.database->allObjects(Profile::schema())) {
            auto profile = std::static_pointer_cast<Profile>(object);
            if (profile->name() != QLatin1String("Imported Studio"))
                continue;
            // Other profiles in the database are skipped. Without a match the id stays empty, and
            // the assertion after the scope stops the test before the relaunch.
            importedId = profile->id();
            for (const auto& client : profile->clients())
                clients << client->name() + QLatin1Char('/') + client->jobs().at(0)->title();
        }
        // Compares the order of the clients as well as their names.
        EXPECT_EQ(clients, QStringList({"Old Client 0/Old Job 0", "Old Client 1/Old Job 1"}));
    }
    ASSERT_FALSE(importedId.isEmpty());

    QProcess& again = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(again));
    const QString relaunched = session.visibleWindow();
    ASSERT_TRUE(session.waitForContent(relaunched));
    session.grabScreen().save(QDir::tempPath() + QStringLiteral("/tessary-e2e-import-relaunched.png"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));
    // The imported profile is the account's current one, as stored in the defaults.
    QFile file(session.dataFolder() + QStringLiteral("/Defaults.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PropertyList> list = PropertyList::read(file.readAll());
    ASSERT_TRUE(list && list->dictionary());
    // The key is matched by its suffix, so what stands before it need not be known here. One
    // matching value is enough, and a later key with another profile does not undo it.
    bool current = false;
    for (const auto& [key, value] : *list->dictionary())
        if (key.endsWith(QString(UserDefaultsKeys::selectedProfileSuffix)) && value.string())
            current = current || *value.string() == importedId;
    EXPECT_TRUE(current);
}

} // namespace
