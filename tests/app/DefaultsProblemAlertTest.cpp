#include "app/DefaultsProblemAlert.h"
#include "controls/Alert.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QDir>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// A settings change the file did not take is told once, in an alert on a later turn, and the
// problems after it stay on the console.
TEST(DefaultsProblemAlertTest, TheFirstProblemOfARunIsToldInOneAlert)
{
    QStringList shown;
    Alert::setResponderForTesting([&](Alert& alert) -> QAbstractButton* {
        shown.append(alert.messageText() + u'|' + alert.informativeText());
        return alert.buttons().front();
    });
    const QString folder = freshFolder();
    {
        UserDefaults defaults(folder, QString());
        DefaultsProblemAlert alert(defaults, [] { return nullptr; });
        QDir(folder).removeRecursively();
        EXPECT_FALSE(defaults.setBool(QStringLiteral("deleteClientWarning"), true));
        EXPECT_FALSE(defaults.setBool(QStringLiteral("deleteJobWarning"), true));
        EXPECT_TRUE(shown.isEmpty()) << "shown inside the call that failed";
        MainQueue::drain();
    }
    Alert::setResponderForTesting(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Tessary cannot keep its settings.|Tessary could not save its "
                                                        "defaults to ")
                                         + folder + QStringLiteral("/Defaults.plist")))
        << shown.front().toStdString();
}

} // namespace
} // namespace tessary::test
