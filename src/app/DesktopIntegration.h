#pragma once
#include <QObject>
#include <memory>

namespace tessary {

class AppDelegate;
class DockTileController;
class IdleTimeCheck;
class IdleTimeSource;
class ImportCommands;
class SettingsWindowController;

// The badge, the idle check, the settings window and the import commands, put into the
// application delegate's launch steps and menu commands.
class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    DesktopIntegration(AppDelegate& delegate, std::unique_ptr<IdleTimeSource> idleSource, QObject* parent = nullptr);
    ~DesktopIntegration() override;

    DockTileController& dockTile() { return *m_dockTile; }
    IdleTimeCheck& idleTimeCheck() { return *m_idleTimeCheck; }
    ImportCommands& importCommands() { return *m_importCommands; }
    // Made on first use.
    SettingsWindowController& settingsWindowController();

private:
    std::unique_ptr<IdleTimeSource> m_idleSource;
    std::unique_ptr<DockTileController> m_dockTile;
    std::unique_ptr<IdleTimeCheck> m_idleTimeCheck;
    std::unique_ptr<ImportCommands> m_importCommands;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
};

} // namespace tessary
