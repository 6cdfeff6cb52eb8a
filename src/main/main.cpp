#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/DefaultsProblemAlert.h"
#include "app/DesktopIntegration.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MainWindowToolbarView.h"
#include "app/SceneRegistry.h"
#include "app/SidebarViewController.h"
#include "app/StandInPanes.h"
#include "app/StopAlert.h"
#include "app/SingleInstance.h"
#include "clientlist/ClientListViewController.h"
#include "details/DetailsScenes.h"
#include "import/Tessary3Importer.h"
#include "invoicing/InvoicingScenes.h"
#include "jobitems/JobItemsScenes.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/TimingRecorder.h"
#include "pickers/MainWindowLookup.h"
#include "platform/LargeBlocks.h"
#include "platform/DataFolder.h"
#include "platform/UserDefaults.h"
#include "templateeditor/InspectorScenes.h"
#include "platform/IdleTimeSource.h"
#include "templateeditor/TemplateEditorWindowController.h"
#include "app/IdleTimeAlert.h"
#include "timer/IdleTimeViewController.h"
#include "timer/StatusItemController.h"
#include "timer/StatusItemViewController.h"
#include "timer/TimerButton.h"
#include "timer/TimerKeys.h"
#include <QApplication>
#include <cstdio>

using namespace tessary;

namespace {

// The idle check reaches the alert through its interface.
class IdleTimeScene final : public IdleTimeViewController, public IdleTimeAlert {
public:
    using IdleTimeViewController::IdleTimeViewController;
    void showIdleTimeAlert(double idleTime, std::shared_ptr<JobItem> jobItem) override
    {
        IdleTimeViewController::showIdleTimeAlert(idleTime, std::move(jobItem));
    }
};

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksToTheSystem();
    // Panels and popovers are placed by screen position, which only the X11 plugin allows
    // (XWayland under Wayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString(AppKeys::applicationName));
    QApplication::setDesktopFileName(QStringLiteral("tessary"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
    QString error;
    std::unique_ptr<SingleInstance> instance = SingleInstance::claim(DataFolder::path(), &outcome, &error);
    if (outcome == SingleInstance::Outcome::HandedOver)
        return 0;
    if (!instance) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::fflush(stderr);
        showStopAlert(QStringLiteral("Tessary cannot start."), error);
        return 1;
    }

    AppDelegate delegate;
    delegate.setBuildNumberText(QStringLiteral(TESSARY_BUILD_NUMBER));
    // Settings the defaults file lost or did not take are told, not only printed.
    DefaultsProblemAlert defaultsProblems(UserDefaults::standard(), [&delegate] { return delegate.mainWindow(); });
    // Each view library registers its scenes here, before anything can ask for one.
    registerDetailScenes(SceneRegistry::shared());
    registerJobItemsScenes(SceneRegistry::shared());
    registerDetailsScenes(SceneRegistry::shared());
    SceneRegistry::shared().registerScene(QString(TimerKeys::idleTimeStoryboard),
                                          QString(TimerKeys::idleTimeWindowIdentifier),
                                          [](QWidget* parent) -> QWidget* { return new IdleTimeScene(parent); });
    SceneRegistry::shared().registerScene(
        QString(TimerKeys::statusItemStoryboard), QString(TimerKeys::statusItemViewIdentifier),
        [&delegate](QWidget* parent) -> QWidget* {
            // The popover takes over the outline's selection when it is first opened.
            return new StatusItemViewController(
                [&delegate]() -> std::shared_ptr<JobItem> {
                    auto* outline = dynamic_cast<JobItemsViewController*>(delegate.jobItemsViewController());
                    return outline ? outline->selectedJobItem() : nullptr;
                },
                parent);
        });
    registerInvoicingScenes(SceneRegistry::shared());
    registerTemplateEditorWindowScene(SceneRegistry::shared());
    registerInspectorScenes(SceneRegistry::shared());
    import::Tessary3Importer::registerScene();
    installCurrentAccountProvider();

    delegate.configureDatabase();
    // Records the timer into the running timing item for the whole run, whatever is shown.
    TimingRecorder recorder;
    // Built before the account is set, so that its views hear the first notifications.
    MainWindow window(delegate);
    delegate.setMainWindow(&window);
    // The pickers close their panels among the main window's children on outside clicks.
    MainWindowLookup::setProvider([&delegate] { return delegate.mainWindow(); });
    auto* windowController = new MainWindowController(&window);
    windowController->install([&window](QWidget* content) { window.setContentWidget(content); });
    windowController->contentView()->toolbarView()->setTimerButton(new TimerButton);
    // The sidebar's client list registers itself with the delegate and hears the first profile.
    windowController->contentView()->splitViewController()->sidebarViewController()->setClientListView(
        new ClientListViewController);
    // The badge, the idle check, the settings window and the imports fill the delegate's steps.
    DesktopIntegration desktop(delegate, IdleTimeSource::system());
    import::Tessary3Importer importer;
    desktop.importCommands().setImporter(&importer);
    // The tray item lives as long as the application once launch has finished.
    std::unique_ptr<StatusItemController> statusItemController;
    delegate.launchSteps().createStatusItem = [&statusItemController] {
        statusItemController = std::make_unique<StatusItemController>(&StatusItemTray::system, [] {
            return SceneRegistry::shared().create(QString(TimerKeys::statusItemStoryboard),
                                                  QString(TimerKeys::statusItemViewIdentifier));
        });
    };
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    // Only now: a copy started while launch stops on an unusable database must not bring up the
    // empty window behind the alert.
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &delegate, &AppDelegate::activateMainWindow);
    window.show();
    return QApplication::exec();
}
