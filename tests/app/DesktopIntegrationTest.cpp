#include "ShellTest.h"
#include "app/DesktopIntegration.h"
#include "app/DockTileController.h"
#include "app/IdleTimeCheck.h"
#include "app/SettingsWindowController.h"
#include "model/Preferences.h"
#include "platform/IdleTimeSource.h"
#include <QCheckBox>
#include <QTest>

namespace tessary::test {
namespace {

TEST_F(ShellTest, TheShellsStepsAndCommandsReachTheDesktopIntegration)
{
    AppDelegate& app = launch();
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::warnAboutIdleTime));
    DesktopIntegration desktop(app, std::make_unique<FakeIdleTimeSource>());
    app.applicationDidFinishLaunching();
    EXPECT_TRUE(desktop.idleTimeCheck().isTimerRunning());
    EXPECT_EQ(desktop.dockTile().tile().displayCount(), 2) << "set up, then the preference's first value";

    app.perform(MenuCommand::showPrefsAction, nullptr);
    QWidget* window = desktop.settingsWindowController().window();
    ASSERT_TRUE(window && window->isVisible());
    app.perform(MenuCommand::showPrefsAction, nullptr);
    EXPECT_EQ(desktop.settingsWindowController().window(), window) << "one window, kept";

    // Turning the warning off in the pane stops the check; on starts it again.
    auto* idle = window->findChild<QCheckBox*>(QStringLiteral("idleTimeWarningCheckbox"));
    ASSERT_TRUE(idle);
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_FALSE(desktop.idleTimeCheck().isTimerRunning());
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_TRUE(desktop.idleTimeCheck().isTimerRunning());
    window->close();
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::warnAboutIdleTime));
}

} // namespace
} // namespace tessary::test
