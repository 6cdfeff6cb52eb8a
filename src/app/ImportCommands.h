#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tessary {

class ImportCommands;

// The converter of the previous version's folder. It ends the progress sheet (closing it deletes
// it) before it reports, then calls showImportSucceededAlert or offers to try the command again.
class PreviousVersionImporter {
public:
    virtual ~PreviousVersionImporter() = default;
    virtual void importData(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) = 0;
    virtual void importInvoiceTemplates(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) = 0;
};

// The front half of importing the previous version's data and invoice layouts: finds its folder
// or lets the user pick one, shows the progress sheet and hands the folder to the importer on a
// later turn.
class ImportCommands : public QObject {
    Q_OBJECT
public:
    // The home folder of the user's entry in the user database; none without one.
    using HomeFolder = std::function<std::optional<QString>()>;
    // Asks for a folder window-modally on window, starting at start; done gets the chosen path.
    using FolderChooser = std::function<void(QWidget* window, const QString& start, std::function<void(const QString&)> done)>;
    using WindowProvider = std::function<QWidget*()>;

    ImportCommands(WindowProvider mainWindow, WindowProvider templateEditorWindow, QObject* parent = nullptr);

    void setImporter(PreviousVersionImporter* importer) { m_importer = importer; }
    // An importer and the progress sheet are there; without them the commands stop short.
    bool canImport() const;
    void setHomeFolder(HomeFolder homeFolder) { m_homeFolder = std::move(homeFolder); }
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    static std::optional<QString> userDatabaseHomeFolder();
    static void chooseFolderWithDialog(QWidget* window, const QString& start, std::function<void(const QString&)> done);
    static QString folderNotFoundText();

    // The menu commands; the importer's "Try Again" calls them too.
    void importTSY3Data();
    void importTSY3InvoiceTemplates();
    std::optional<QString> previousVersionFolder() const;
    void showImportSucceededAlert(const QString& summary);

private:
    using Action = std::function<void(const QString& folder)>;
    using ImporterCall = void (PreviousVersionImporter::*)(const QString&, QWidget*, QWidget*, ImportCommands&);

    void locatePreviousVersionFolder(const Action& action, const std::function<void()>& otherwise);
    void choosePreviousVersionFolder(const Action& action);
    void importData(const QString& folder);
    void importInvoiceTemplates(const QString& folder);
    void importOnWindow(const WindowProvider& windowProvider, const QString& folder, ImporterCall call);

    WindowProvider m_mainWindow;
    WindowProvider m_templateEditorWindow;
    PreviousVersionImporter* m_importer = nullptr;
    HomeFolder m_homeFolder = &ImportCommands::userDatabaseHomeFolder;
    FolderChooser m_chooser = &ImportCommands::chooseFolderWithDialog;
};

} // namespace tessary
