#include "app/DesktopIntegration.h"
#include "app/AppDelegate.h"
#include "app/DockTileController.h"
#include "app/IdleTimeCheck.h"
#include "app/ImportCommands.h"
#include "app/SettingsWindowController.h"
#include "platform/IdleTimeSource.h"

namespace tessary {

DesktopIntegration::DesktopIntegration(AppDelegate& delegate, std::unique_ptr<IdleTimeSource> idleSource, QObject* parent)
    : QObject(parent), m_idleSource(std::move(idleSource)), m_dockTile(std::make_unique<DockTileController>())
{
    AppDelegate* app = &delegate;
    m_idleTimeCheck = std::make_unique<IdleTimeCheck>(*m_idleSource, [app]() -> std::shared_ptr<JobTimingItem> {
        JobItemsController* outline = app->jobItemsViewController();
        return outline ? outline->currentTimingItem() : nullptr;
    });
    m_importCommands = std::make_unique<ImportCommands>([app] { return app->mainWindow(); },
                                                        [app] {
                                                            app->openInvoiceTemplateEditorWindow();
                                                            return app->templateEditorWindow();
                                                        });
    AppDelegate::LaunchSteps& steps = delegate.launchSteps();
    steps.setUpDockTile = [this] { m_dockTile->setUpDockTile(); };
    steps.restartIdleTimer = [this] { m_idleTimeCheck->restartIdleTimer(); };
    steps.showPreferences = [this] { settingsWindowController().showWindow(); };
    steps.openIdleTimeWindow = [this] { m_idleTimeCheck->openIdleTimeWindow(); };
    steps.importTSY3Data = [this] { m_importCommands->importTSY3Data(); };
    steps.importTSY3InvoiceTemplates = [this] { m_importCommands->importTSY3InvoiceTemplates(); };
    steps.canImport = [this] { return m_importCommands->canImport(); };
}

DesktopIntegration::~DesktopIntegration() = default;

SettingsWindowController& DesktopIntegration::settingsWindowController()
{
    if (!m_settingsWindowController)
        m_settingsWindowController = std::make_unique<SettingsWindowController>();
    return *m_settingsWindowController;
}

} // namespace tessary
