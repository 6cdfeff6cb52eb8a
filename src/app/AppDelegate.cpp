#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/EndEditing.h"
#include "app/MainWindow.h"
#include "app/PersistedClasses.h"
#include "app/ProfileNameOrder.h"
#include "app/SceneRegistry.h"
#include "app/StopAlert.h"
#include "controls/Appearance.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Preferences.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "model/TrashPurge.h"
#include "model/UserDefaultsKeys.h"
#include "platform/DataFolder.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/WriteFailure.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tessary {

namespace {

AppDelegate* g_shared = nullptr;

constexpr QLatin1StringView cannotOpenDatabase{"Tessary cannot open its database."};

// The store's reasons usually name the file and say it was kept; say so where they do not.
QString openFailureDetail(const QString& path, const QString& reason)
{
    QString detail = reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
    if (!reason.contains(QLatin1String("untouched"), Qt::CaseInsensitive))
        detail += QStringLiteral(" The file was left untouched.");
    return detail;
}

bool belongsToWindow(const QWidget* view) { return view && view->window() != view; }

// A pane that the detail area has put away stays in the window, hidden.
bool isShownInWindow(const QWidget* view) { return belongsToWindow(view) && view->isVisibleTo(view->window()); }

bool focusIsIn(const QWidget* view)
{
    const QWidget* focus = QApplication::focusWidget();
    return view && focus && (focus == view || view->isAncestorOf(focus));
}

void showInFront(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// Says why the database cannot be opened, on the console and, with a display, in an alert;
// then stops with status 1.
void explainAndExit(const QString& path, const QString& reason)
{
    std::fprintf(stderr, "%s\n", qPrintable(AppDelegate::openFailureMessage(path, reason)));
    std::fflush(stderr);
    std::fflush(stdout);
    showStopAlert(QString(cannotOpenDatabase), openFailureDetail(path, reason));
    // Nothing is left to save, and running static destructors of a half-started application
    // helps nobody.
    std::_Exit(1);
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), m_openFailure(explainAndExit), m_analytics(std::make_unique<AnalyticsClient>()),
      m_updater(std::make_unique<Updater>())
{
    g_shared = this;
    QPointer<AppDelegate> self(this);
    WriteFailure::setSteps({[self] {
                                if (self)
                                    self->applicationWillTerminate();
                            },
                            [](const QString& file, const QString& reason) {
                                showStopAlert(QStringLiteral("Tessary cannot save its data."),
                                              QStringLiteral("%1 could not be written: %2.").arg(file, reason));
                            }});
}

AppDelegate::~AppDelegate()
{
    forgetReplacementProfile();
    delete m_templateEditorWindow.data();
    if (g_shared == this) {
        g_shared = nullptr;
        WriteFailure::setSteps({});
    }
}

AppDelegate* AppDelegate::shared() { return g_shared; }

// ----- start-up

std::optional<uint64_t> AppDelegate::parseBuildNumber(const QString& text)
{
    qsizetype index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-')) {
        negative = text[index] == u'-';
        ++index;
    }
    if (index == text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const uint64_t digit = c - u'0';
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

QString AppDelegate::databasePath() const
{
    return m_databasePath.isEmpty() ? DataFolder::path() + QStringLiteral("/Tessary.sqlite") : m_databasePath;
}

QString AppDelegate::openFailureMessage(const QString& path, const QString& reason)
{
    return QString(cannotOpenDatabase) + u' ' + openFailureDetail(path, reason);
}

void AppDelegate::configureDatabase()
{
    UserDefaults& defaults = UserDefaults::standard();
    const qint64 remembered = defaults.integerForKey(QString(AppKeys::schemaVersion));
    const std::optional<uint64_t> build = m_buildNumberText ? parseBuildNumber(*m_buildNumberText) : std::nullopt;
    // Written as unsigned, so a stored value that reads negative is taken back as unsigned.
    m_schemaVersion = build ? *build : static_cast<uint64_t>(remembered);
    const bool rememberedIsLower = remembered < 0 || static_cast<uint64_t>(remembered) < m_schemaVersion;

    db::Configuration configuration = ModelSchema::configuration(databasePath(), m_schemaVersion);
    configuration.classes = persistedClasses();
    QPointer<AppDelegate> self(this);
    configuration.migration = [self](db::Database& database, uint64_t oldVersion) {
        if (self)
            self->migrateDatabase(database, oldVersion);
    };
    db::Database::setDefaultConfiguration(std::move(configuration));

    if (remembered < v4b7)
        repairJobMembership();
    // Only after the repair has committed, so a launch stopped in the repair repairs next time.
    if (rememberedIsLower)
        defaults.setInteger(QString(AppKeys::schemaVersion), static_cast<qint64>(m_schemaVersion));
}

db::Database& AppDelegate::openDatabase()
{
    if (!db::Database::hasDefaultDatabase()) {
        const QString error = db::Database::openDefaultDatabase();
        if (!error.isEmpty()) {
            m_openFailure(db::Database::defaultConfiguration().path, error);
            TESSARY_FATAL(QStringLiteral("The database could not be opened: %1").arg(error));
        }
    }
    return db::Database::defaultDatabase();
}

void AppDelegate::migrateDatabase(db::Database&, uint64_t oldSchemaVersion)
{
    if (oldSchemaVersion < static_cast<uint64_t>(v4b8)) {
        QPointer<AppDelegate> self(this);
        MainQueue::async([self] {
            if (self)
                self->refreshAllJobItems();
        });
    }
}

void AppDelegate::repairJobMembership()
{
    db::Database& database = openDatabase();
    database.write([&] {
        for (const db::ObjectPtr& object : database.allObjects(Job::schema())) {
            auto job = std::static_pointer_cast<Job>(object);
            if (job->isInvalidated())
                continue;
            std::shared_ptr<Client> client = job->client();
            if (!client)
                continue;
            db::List<Job> archivedJobs = client->archivedJobs();
            const bool active = client->jobs().contains(job);
            if (active && archivedJobs.contains(job))
                archivedJobs.removeAt(archivedJobs.indexOf(job));

            // The list that holds the job, as its owner and field.
            db::Object* owner = client.get();
            int field = active ? Client::F::jobs : Client::F::archivedJobs;
            if (std::shared_ptr<Job> folder = job->parentJobFolder())
                owner = folder.get(), field = Job::F::subJobs;
            else if (!active && !archivedJobs.contains(job))
                continue;
            // One object per id, so an entry with the job's id is the job itself.
            const std::vector<db::ObjectPtr>& entries = db::ListAccess::items(owner, field);
            std::vector<int> later;
            bool seen = false;
            for (size_t index = 0; index < entries.size(); ++index) {
                if (entries[index].get() != job.get())
                    continue;
                if (seen)
                    later.push_back(static_cast<int>(index));
                seen = true;
            }
            for (auto index = later.rbegin(); index != later.rend(); ++index)
                db::ListAccess::removeAt(owner, field, *index);
        }
    });
}

void AppDelegate::refreshAllJobItems()
{
    db::Database& database = openDatabase();
    database.write([&] {
        for (const db::ObjectPtr& object : database.allObjects(JobItem::schema()))
            if (!object->isInvalidated())
                std::static_pointer_cast<JobItem>(object)->updateFromTimingItems();
    });
}

void AppDelegate::applicationWillFinishLaunching()
{
    db::Database& database = openDatabase();
    std::printf("%s %s\n", AppKeys::databaseLocationLabel.data(), qPrintable(database.path()));
    std::fflush(stdout);
    purgeTrash(database);

    UserDefaults& defaults = UserDefaults::standard();
    std::shared_ptr<Account> account;
    if (std::optional<QString> id = defaults.stringForKey(QString(AppKeys::selectedAccountID)))
        account = Account::objectWithID(*id);
    if (!account) {
        for (const db::ObjectPtr& object : database.allObjects(Account::schema()))
            if (!object->isInvalidated()) {
                account = std::static_pointer_cast<Account>(object);
                break;
            }
    }
    if (!account) {
        database.write([&] {
            account = Account::create(database);
            std::shared_ptr<Profile> profile = aliveOrNone(account->profiles().first());
            std::shared_ptr<Client> client = profile ? aliveOrNone(profile->clients().first()) : nullptr;
            if (client)
                InterfaceState::setExpandedState(*profile, {client->id()});
        });
    }
    for (const std::shared_ptr<Profile>& profile : account->profiles().toVector())
        if (profile && !profile->isInvalidated())
            defaults.removeObjectForKey(profile->id() + UserDefaultsKeys::clientListSuffix);
    defaults.removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
    setAccount(account);
}

void AppDelegate::applicationDidFinishLaunching()
{
    UserDefaults& defaults = UserDefaults::standard();
    m_analytics->start(defaults.stringForKey(QString(AppKeys::analyticsSecret)).value_or(QString()),
                       {QStringLiteral("Analytics"), QStringLiteral("Crashes")});
    Preferences::registerDefaultPreferences();
    // The colour wells apply a colour when their dialog is accepted: no colour panel to configure.
    m_appearancePreferenceToken = defaults.observe(QString(UserDefaultsKeys::appearancePreference), this, true,
                                                   [this](const UserDefaults::Value&, const UserDefaults::Value&) {
                                                       applyAppearancePreference(Preferences::appearancePreference());
                                                   });
    m_automaticallyCheckForUpdatesToken = defaults.observe(QString(UserDefaultsKeys::automaticallyCheckForUpdates), this, true,
                                                           [this](const UserDefaults::Value&, const UserDefaults::Value&) {
                                                               applyAutomaticUpdateChecks();
                                                           });
    m_idleTimeWarningUpdatesToken = defaults.observe(QString(UserDefaultsKeys::warnAboutIdleTime), this, true,
                                                     [this](const UserDefaults::Value&, const UserDefaults::Value&) {
                                                         if (m_launchSteps.restartIdleTimer)
                                                             m_launchSteps.restartIdleTimer();
                                                     });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate, Qt::UniqueConnection);
    if (m_launchSteps.setUpDockTile)
        m_launchSteps.setUpDockTile();
    if (m_launchSteps.createStatusItem)
        m_launchSteps.createStatusItem();
}

void AppDelegate::applicationWillTerminate()
{
    endEditingAndCommit();
    // Rather than lose the seconds since the last whole-minute save.
    NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
}

void AppDelegate::applyAppearancePreference(int64_t preference) { Appearance::shared().setPreference(preference); }

void AppDelegate::applyAutomaticUpdateChecks()
{
    if (m_updater)
        m_updater->setAutomaticallyChecksForUpdates(Preferences::automaticallyCheckForUpdates());
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        showInFront(mainWindow());
    return true;
}

void AppDelegate::activateMainWindow() { showInFront(mainWindow()); }

// ----- account, profile, selection

void AppDelegate::setAccount(std::shared_ptr<Account> account)
{
    m_account = std::move(account);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (!m_account || m_account->isInvalidated()) {
        center.post(QString(AppKeys::accountChangedNotification));
        return;
    }
    UserDefaults::standard().setString(QString(AppKeys::selectedAccountID), m_account->id());
    std::shared_ptr<Profile> profile;
    if (std::optional<QString> id = InterfaceState::selectedProfileID(*m_account))
        profile = Profile::objectWithID(*id);
    if (!profile)
        profile = aliveOrNone(m_account->profiles().first());
    setProfile(profile);
    center.post(QString(AppKeys::accountChangedNotification), m_account);
}

void AppDelegate::setProfile(std::shared_ptr<Profile> profile)
{
    m_profile = std::move(profile);
    applyProfileEffect();
}

void AppDelegate::applyProfileEffect()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::shared_ptr<Account> owner = m_profile && !m_profile->isInvalidated() ? m_profile->account() : nullptr;
    if (!owner || owner->isInvalidated()) {
        center.post(QString(AppKeys::profileChangedNotification));
        return;
    }
    InterfaceState::setSelectedProfileID(*owner, m_profile->id());
    center.post(QString(AppKeys::profileChangedNotification), m_profile);
}

void AppDelegate::setClientListGroup(kSelectedJobGroup group, const std::shared_ptr<Profile>& profile)
{
    if (!profile || InterfaceState::clientListGroup(*profile) == group)
        return;
    InterfaceState::setClientListGroup(*profile, group);
    if (ClientListController* clientList = clientListViewController())
        clientList->load(profile);
}

void AppDelegate::postSelectedDetailObjectChanged(std::shared_ptr<BaseObject> object)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (object)
        center.post(QString(AppKeys::selectedDetailObjectChangedNotification), std::move(object));
    else
        center.post(QString(AppKeys::selectedDetailObjectChangedNotification));
}

void AppDelegate::setClientListViewController(ClientListController* controller)
{
    m_clientList = controller;
    m_clientListView = controller ? controller->view() : nullptr;
    emit menuItemsNeedValidation();
}

ClientListController* AppDelegate::clientListViewController() const { return m_clientListView ? m_clientList : nullptr; }

void AppDelegate::setJobItemsViewController(JobItemsController* controller)
{
    m_jobItems = controller;
    m_jobItemsView = controller ? controller->view() : nullptr;
    emit menuItemsNeedValidation();
}

JobItemsController* AppDelegate::jobItemsViewController() const { return m_jobItemsView ? m_jobItems : nullptr; }

void AppDelegate::setMainWindow(MainWindow* window) { m_mainWindow = window; }

QWidget* AppDelegate::mainWindow() const
{
    if (clientListViewController() && belongsToWindow(m_clientListView))
        return m_clientListView->window();
    return m_mainWindow;
}

UndoManager* AppDelegate::undoManager() const
{
    if (m_injectedUndoManager)
        return m_injectedUndoManager;
    auto* window = qobject_cast<MainWindow*>(mainWindow());
    return window ? &window->undoManager() : nullptr;
}

// ----- profile commands

std::shared_ptr<Profile> AppDelegate::newProfile(db::Database& database)
{
    if (!m_account || m_account->isInvalidated())
        return nullptr;
    std::shared_ptr<Profile> profile = Profile::createDefault(*m_account, true, database);
    profile->setName(QString(AppKeys::newProfileName));
    return profile;
}

void AppDelegate::deleteProfile(std::shared_ptr<Profile> profile)
{
    // A profile already in the trash would get a second undo, and undoing both would list it twice.
    if (!m_account || m_account->isInvalidated() || !profile || profile->isInvalidated() || profile->isTrashed())
        return;
    if (const std::optional<QString>& running = TimerInfo::shared().currentTimingItemID()) {
        std::shared_ptr<JobTimingItem> item = JobTimingItem::objectWithID(*running);
        if (item && item->belongs(profile.get()))
            NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
    }
    db::Database& database = openDatabase();
    database.write([&] { profile->moveToTrash(); });

    if (m_profile == profile) {
        if (m_account->profiles().isEmpty()) {
            std::shared_ptr<Profile> replacement;
            database.write([&] { replacement = newProfile(database); });
            setProfile(replacement);
            forgetReplacementProfile();
            trackReplacementProfile(replacement, database);
        } else {
            setProfile(profilesSortedByName(m_account->profiles()).front());
        }
    }
    if (UndoManager* undo = undoManager()) {
        QPointer<AppDelegate> self(this);
        undo->registerUndo(this, [self, profile] {
            if (self)
                self->restoreDeletedProfile(profile);
        });
        undo->setActionName(QString(AppKeys::deleteProfileActionName));
    }
}

void AppDelegate::trackReplacementProfile(std::shared_ptr<Profile> profile, db::Database& database)
{
    m_unchangedReplacementProfile = std::move(profile);
    QPointer<AppDelegate> self(this);
    m_replacementProfileChangeToken = std::make_unique<db::NotificationToken>(database.observe([self] {
        if (self)
            self->replacementProfileChanged();
    }));
}

void AppDelegate::replacementProfileChanged() { forgetReplacementProfile(); }

void AppDelegate::forgetReplacementProfile()
{
    m_unchangedReplacementProfile.reset();
    if (m_replacementProfileChangeToken) {
        m_replacementProfileChangeToken->invalidate();
        m_replacementProfileChangeToken.reset();
    }
}

void AppDelegate::restoreDeletedProfile(std::shared_ptr<Profile> profile)
{
    if (!profile || profile->isInvalidated())
        return;
    std::shared_ptr<Profile> replacement = m_unchangedReplacementProfile;
    forgetReplacementProfile();
    db::Database& database = openDatabase();
    bool restored = false;
    database.write([&] { restored = profile->restoreFromTrash(); });
    if (!restored) {
        beep("the deleted profile could not be restored");
        return;
    }
    setProfile(profile);
    m_detailSwitchFilter = DetailViewType::profile;
    postSelectedDetailObjectChanged(profile);
    if (replacement && !replacement->isInvalidated())
        database.write([&] { replacement->deleteFromDatabase(database); });
    if (UndoManager* undo = undoManager()) {
        QPointer<AppDelegate> self(this);
        undo->registerUndo(this, [self, profile] {
            if (self)
                self->deleteProfile(profile);
        });
        undo->setActionName(QString(AppKeys::deleteProfileActionName));
    }
}

void AppDelegate::beep(const char* why) const
{
    QApplication::beep();
    std::fprintf(stderr, "Tessary: beep (%s)\n", why);
}

// ----- menu commands

void AppDelegate::newProfileAction()
{
    if (!m_account || m_account->isInvalidated())
        return;
    db::Database& database = openDatabase();
    std::shared_ptr<Profile> profile;
    database.write([&] { profile = newProfile(database); });
    if (!profile)
        return;
    setProfile(profile);
    postSelectedDetailObjectChanged(profile);
}

void AppDelegate::openInvoiceTemplateEditorWindow()
{
    if (!m_templateEditorWindow) {
        m_templateEditorWindow = SceneRegistry::shared().create(QString(AppKeys::templateEditorStoryboard),
                                                                QString(AppKeys::templateEditorWindowIdentifier));
        if (!m_templateEditorWindow)
            return;
    }
    showInFront(m_templateEditorWindow);
}

QWidget* AppDelegate::templateEditorWindow() const { return m_templateEditorWindow; }

namespace {
// The shared body of the forwarded commands: the controller, when registered, does all the work.
template <class Controller>
void forwardAction(QObject* sender, Controller* controller, void (Controller::*operation)(QObject*))
{
    if (controller)
        (controller->*operation)(sender);
}
} // namespace

void AppDelegate::perform(MenuCommand command, QObject* sender)
{
    auto run = [](const std::function<void()>& step) {
        if (step)
            step();
    };
    ClientListController* clientList = clientListViewController();
    JobItemsController* jobItems = jobItemsViewController();
    switch (command) {
    case MenuCommand::showPrefsAction:
        return run(m_launchSteps.showPreferences);
    case MenuCommand::openMainWindowWindow:
        return showInFront(mainWindow());
    case MenuCommand::openInvoiceTemplateEditorWindow:
        return openInvoiceTemplateEditorWindow();
    case MenuCommand::openIdleTimeWindow:
        return run(m_launchSteps.openIdleTimeWindow);
    case MenuCommand::newProfileAction:
        return newProfileAction();
    case MenuCommand::newClientAction:
        if (clientList)
            clientList->insertNewClient(0);
        return;
    case MenuCommand::newJobAction:
    case MenuCommand::newJobFolderAction:
        if (clientList) {
            std::shared_ptr<BaseObject> container = aliveOrNone(clientList->newJobContainer(clientList->selectedRow()));
            if (!container)
                return;
            if (command == MenuCommand::newJobAction)
                clientList->insertNewJob(container, 0, true);
            else
                clientList->insertNewJobFolder(container, 0);
        }
        return;
    case MenuCommand::duplicateSelectedClientAction:
        return forwardAction(sender, clientList, &ClientListController::duplicateSelectedClientAction);
    case MenuCommand::duplicateSelectedClientWithoutTimingDataAction:
        return forwardAction(sender, clientList, &ClientListController::duplicateSelectedClientWithoutTimingDataAction);
    case MenuCommand::deleteSelectedThingAction:
        return forwardAction(sender, clientList, &ClientListController::deleteSelectedThingAction);
    case MenuCommand::newJobItemAction:
        return forwardAction(sender, jobItems, &JobItemsController::newJobItemAction);
    case MenuCommand::newJobItemSectionAction:
        if (jobItems)
            jobItems->insertSection(static_cast<int>(jobItems->sections().size()));
        return;
    case MenuCommand::duplicateSelectedJobItemAction:
        return forwardAction(sender, jobItems, &JobItemsController::duplicateSelectedJobItemAction);
    case MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction:
        return forwardAction(sender, jobItems, &JobItemsController::duplicateSelectedJobItemWithoutTimingDataAction);
    case MenuCommand::deleteSelectedJobItemAction:
        return forwardAction(sender, jobItems, &JobItemsController::deleteSelectedJobItemAction);
    case MenuCommand::generateInvoiceAction:
        if (clientList)
            clientList->showCreateInvoiceSheet(clientList->selectedRow());
        return;
    case MenuCommand::importTSY3Data:
        return run(m_launchSteps.importTSY3Data);
    case MenuCommand::importTSY3InvoiceTemplates:
        return run(m_launchSteps.importTSY3InvoiceTemplates);
    }
}

bool AppDelegate::validateMenuItem(MenuCommand command, QAction* item) const
{
    if (isClientListCommand(command)) {
        ClientListController* clientList = clientListViewController();
        return clientList && belongsToWindow(clientList->view()) && clientList->validateMenuItem(command, item);
    }
    if (isJobItemsCommand(command)) {
        JobItemsController* jobItems = jobItemsViewController();
        return jobItems && isShownInWindow(jobItems->view()) && jobItems->validateMenuItem(command, item);
    }
    // A command whose window or importer is not there would do nothing: it is off instead.
    const bool templateEditor = m_templateEditorWindow
                                || SceneRegistry::shared().hasScene(QString(AppKeys::templateEditorStoryboard),
                                                                    QString(AppKeys::templateEditorWindowIdentifier));
    const bool importer = m_launchSteps.canImport && m_launchSteps.canImport();
    switch (command) {
    case MenuCommand::openInvoiceTemplateEditorWindow:
        return templateEditor;
    case MenuCommand::importTSY3Data:
        return importer;
    case MenuCommand::importTSY3InvoiceTemplates:
        // The layouts are imported onto the template editor's window.
        return importer && templateEditor;
    default:
        return true;
    }
}

ClientListController* AppDelegate::responderClientList(MenuCommand command) const
{
    ClientListController* clientList = clientListViewController();
    return clientList && clientList->handlesCommand(command) && focusIsIn(clientList->view()) ? clientList : nullptr;
}

JobItemsController* AppDelegate::responderJobItems(MenuCommand command) const
{
    JobItemsController* jobItems = jobItemsViewController();
    return jobItems && jobItems->handlesCommand(command) && focusIsIn(jobItems->view()) ? jobItems : nullptr;
}

void AppDelegate::sendMenuCommand(MenuCommand command, QObject* sender)
{
    if (ClientListController* clientList = responderClientList(command))
        return clientList->performCommand(command, sender);
    if (JobItemsController* jobItems = responderJobItems(command))
        return jobItems->performCommand(command, sender);
    perform(command, sender);
}

bool AppDelegate::validateMenuCommand(MenuCommand command, QAction* item) const
{
    if (ClientListController* clientList = responderClientList(command))
        return clientList->validateMenuItem(command, item);
    if (JobItemsController* jobItems = responderJobItems(command))
        return jobItems->validateMenuItem(command, item);
    return validateMenuItem(command, item);
}

} // namespace tessary
