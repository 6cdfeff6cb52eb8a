#pragma once
#include "app/AnalyticsClient.h"
#include "app/ClientListController.h"
#include "app/JobItemsController.h"
#include "app/MenuCommand.h"
#include "app/Updater.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/db/Notifications.h"
#include "model/InterfaceState.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace tessary {

class Account;
class BaseObject;
class MainWindow;
class Profile;
class UndoManager;
namespace db {
class Database;
}

// The hub of the application: start-up, the current account and profile, the profile commands,
// the main menu's commands and the one place that announces what the detail area shows.
// There is one per process (shared()).
class AppDelegate : public QObject {
    Q_OBJECT
public:
    enum class DetailViewType { profile, client, job, invoice };

    // Remembered schema versions below this get the job-membership repair.
    static constexpr int64_t v4b7 = 416;
    // Files older than this get every job item recomputed after their migration.
    static constexpr int64_t v4b8 = 419;

    // Steps that other parts of the application fill in; each does nothing until set.
    struct LaunchSteps {
        std::function<void()> setUpDockTile;
        std::function<void()> restartIdleTimer;
        std::function<void()> createStatusItem;
        std::function<void()> showPreferences;
        std::function<void()> openIdleTimeWindow;
        std::function<void()> importTSY3Data;
        std::function<void()> importTSY3InvoiceTemplates;
        // Whether the import commands can get past choosing a folder; without it they cannot.
        std::function<bool()> canImport;
    };

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate of this process, or null before it is made.
    static AppDelegate* shared();

    // ----- start-up

    // The build number text ("CFBundleVersion"); none when there is none. Tests inject it.
    void setBuildNumberText(std::optional<QString> text) { m_buildNumberText = std::move(text); }
    // A plain unsigned decimal: an optional "+" (a "-" only before zeros), digits, nothing else,
    // no overflow.
    static std::optional<uint64_t> parseBuildNumber(const QString& text);
    // The database file; the data folder's "Tessary.sqlite" unless set.
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    QString databasePath() const;

    // Sets the schema version and the default database configuration, then repairs when due.
    void configureDatabase();
    uint64_t schemaVersion() const { return m_schemaVersion; }
    void migrateDatabase(db::Database& database, uint64_t oldSchemaVersion);
    void repairJobMembership();
    void refreshAllJobItems();
    // Opens the database, purges the trash, chooses the account and makes it current.
    void applicationWillFinishLaunching();
    // Starts the services and the preference observations.
    void applicationDidFinishLaunching();
    // Before the application ends, also when a write failed: every open edit is ended and
    // written, and the running timer stops, which stores its stretch.
    void applicationWillTerminate();
    void applyAppearancePreference(int64_t preference);
    void applyAutomaticUpdateChecks();
    // Brings the main window back when no window is visible; always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Shows, raises and activates the main window: a second launch asked for it.
    void activateMainWindow();

    LaunchSteps& launchSteps() { return m_launchSteps; }
    void setAnalyticsClient(std::unique_ptr<AnalyticsClient> client) { m_analytics = std::move(client); }
    void setUpdater(std::unique_ptr<Updater> updater) { m_updater = std::move(updater); }
    Updater* updater() const { return m_updater.get(); }

    // What to do when the database cannot be opened: by default say why and exit with status 1.
    using OpenFailureHandler = std::function<void(const QString& path, const QString& reason)>;
    void setOpenFailureHandler(OpenFailureHandler handler) { m_openFailure = std::move(handler); }
    // The message shown and printed when the database cannot be opened.
    static QString openFailureMessage(const QString& path, const QString& reason);

    // ----- current account, profile, selection

    std::shared_ptr<Account> account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account);
    std::shared_ptr<Profile> profile() const { return m_profile; }
    void setProfile(std::shared_ptr<Profile> profile);

    std::optional<DetailViewType> detailSwitchFilter() const { return m_detailSwitchFilter; }
    void setDetailSwitchFilter(std::optional<DetailViewType> filter) { m_detailSwitchFilter = filter; }

    void setClientListGroup(kSelectedJobGroup group, const std::shared_ptr<Profile>& profile);
    // The only poster of "selectedDetailObjectChangedNotification".
    void postSelectedDetailObjectChanged(std::shared_ptr<BaseObject> object);

    // The controllers register themselves when their views load; a controller whose view is
    // gone reads as none.
    void setClientListViewController(ClientListController* controller);
    ClientListController* clientListViewController() const;
    void setJobItemsViewController(JobItemsController* controller);
    JobItemsController* jobItemsViewController() const;

    // The window that carries undo, sheets and reopening: the sidebar's window once the sidebar is
    // registered, else the registered main window.
    void setMainWindow(MainWindow* window);
    QWidget* mainWindow() const;
    UndoManager* undoManager() const;
    // Tests: an undo manager in place of the main window's.
    void setUndoManagerForTesting(UndoManager* manager) { m_injectedUndoManager = manager; }

    // ----- profile commands (inside the caller's write for newProfile)

    std::shared_ptr<Profile> newProfile(db::Database& database);
    void deleteProfile(std::shared_ptr<Profile> profile);
    void restoreDeletedProfile(std::shared_ptr<Profile> profile);
    std::shared_ptr<Profile> unchangedReplacementProfile() const { return m_unchangedReplacementProfile; }

    // ----- menu commands

    // The application delegate's own command and its validation.
    void perform(MenuCommand command, QObject* sender);
    bool validateMenuItem(MenuCommand command, QAction* item) const;
    // The command as the menu sends it: to a registered controller whose view holds the focus and
    // that takes the command itself, else to perform().
    void sendMenuCommand(MenuCommand command, QObject* sender);
    bool validateMenuCommand(MenuCommand command, QAction* item) const;

    void newProfileAction();
    void openInvoiceTemplateEditorWindow();
    // The template editor's window once it was made, else null.
    QWidget* templateEditorWindow() const;

    // Views call this after a selection change so the menu's enabling follows at once.
    void invalidateMenuItems() { emit menuItemsNeedValidation(); }

signals:
    // A registration, selection or focus change: the menu recomputes its enabling.
    void menuItemsNeedValidation();

private:
    void applyProfileEffect();
    void forgetReplacementProfile();
    void trackReplacementProfile(std::shared_ptr<Profile> profile, db::Database& database);
    void replacementProfileChanged();
    db::Database& openDatabase();
    void beep(const char* why) const;
    ClientListController* responderClientList(MenuCommand command) const;
    JobItemsController* responderJobItems(MenuCommand command) const;

    std::optional<DetailViewType> m_detailSwitchFilter;
    std::shared_ptr<Account> m_account;
    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Profile> m_unchangedReplacementProfile;
    std::unique_ptr<db::NotificationToken> m_replacementProfileChangeToken;
    ClientListController* m_clientList = nullptr;
    QPointer<QWidget> m_clientListView;
    JobItemsController* m_jobItems = nullptr;
    QPointer<QWidget> m_jobItemsView;
    QPointer<MainWindow> m_mainWindow;
    UndoManager* m_injectedUndoManager = nullptr;
    // Made on first use from its scene and kept for the life of the application.
    QPointer<QWidget> m_templateEditorWindow;

    std::optional<QString> m_buildNumberText;
    QString m_databasePath;
    uint64_t m_schemaVersion = 0;
    OpenFailureHandler m_openFailure;
    LaunchSteps m_launchSteps;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::unique_ptr<Updater> m_updater;
    UserDefaults::Observation m_appearancePreferenceToken;
    UserDefaults::Observation m_automaticallyCheckForUpdatesToken;
    UserDefaults::Observation m_idleTimeWarningUpdatesToken;
};

} // namespace tessary
