#include "app/ImportCommands.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "controls/Alert.h"
#include "platform/MainQueue.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

#ifndef TESSARY_SUPPORT_ADDRESS
#define TESSARY_SUPPORT_ADDRESS "support@tessary.app"
#endif

namespace tessary {

namespace {
void reportMissingWindow() { std::fprintf(stderr, "%s\n", AppKeys::couldNotFindAppWindow.data()); }
} // namespace

ImportCommands::ImportCommands(WindowProvider mainWindow, WindowProvider templateEditorWindow, QObject* parent)
    : QObject(parent), m_mainWindow(std::move(mainWindow)), m_templateEditorWindow(std::move(templateEditorWindow))
{
}

std::optional<QString> ImportCommands::userDatabaseHomeFolder()
{
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir)
        return std::nullopt;
    return QFile::decodeName(entry->pw_dir);
}

QString ImportCommands::folderNotFoundText()
{
    return QString(AppKeys::folderNotFoundText) + QStringLiteral("If you need help, please email %1.")
                                                      .arg(QStringLiteral(TESSARY_SUPPORT_ADDRESS));
}

std::optional<QString> ImportCommands::previousVersionFolder() const
{
    std::optional<QString> home = m_homeFolder ? m_homeFolder() : std::nullopt;
    if (!home)
        return std::nullopt;
    return QDir(*home).filePath(QString(AppKeys::previousVersionFolder));
}

bool ImportCommands::canImport() const
{
    return m_importer && SceneRegistry::shared().hasScene(QString(AppKeys::importStoryboard), QString());
}

void ImportCommands::importTSY3Data()
{
    locatePreviousVersionFolder([this](const QString& folder) { importData(folder); },
                                [this] { choosePreviousVersionFolder([this](const QString& folder) { importData(folder); }); });
}

void ImportCommands::importTSY3InvoiceTemplates()
{
    locatePreviousVersionFolder([this](const QString& folder) { importInvoiceTemplates(folder); }, [this] {
        choosePreviousVersionFolder([this](const QString& folder) { importInvoiceTemplates(folder); });
    });
}

void ImportCommands::locatePreviousVersionFolder(const Action& action, const std::function<void()>& otherwise)
{
    const std::optional<QString> folder = previousVersionFolder();
    if (!folder)
        return;
    if (QFileInfo::exists(*folder)) {
        action(*folder);
        return;
    }
    Alert alert;
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QString(AppKeys::folderNotFoundTitle));
    alert.setInformativeText(folderNotFoundText());
    QAbstractButton* ok = alert.addButton(QString(AppKeys::ok));
    alert.addButton(QString(AppKeys::cancel));
    if (alert.runModal() == ok)
        otherwise();
}

void ImportCommands::choosePreviousVersionFolder(const Action& action)
{
    QWidget* window = m_mainWindow ? m_mainWindow() : nullptr;
    if (!window) {
        reportMissingWindow();
        return;
    }
    const std::optional<QString> folder = previousVersionFolder();
    if (!folder || !m_chooser)
        return;
    m_chooser(window, *folder, [action](const QString& chosen) {
        if (!chosen.isEmpty())
            action(chosen);
    });
}

void ImportCommands::chooseFolderWithDialog(QWidget* window, const QString& start, std::function<void(const QString&)> done)
{
    // Qt's own dialog: the desktop's may ignore hidden files and the folder-creation switch.
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    dialog->setLabelText(QFileDialog::Accept, QString(AppKeys::importButton));
    dialog->setDirectory(start);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::accepted, dialog, [dialog, done] {
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty())
            done(files.first());
    });
    dialog->open();
}

void ImportCommands::importData(const QString& folder)
{
    importOnWindow(m_mainWindow, folder, &PreviousVersionImporter::importData);
}

void ImportCommands::importInvoiceTemplates(const QString& folder)
{
    // The provider brings the editor forward, then its window carries the sheet.
    importOnWindow(m_templateEditorWindow, folder, &PreviousVersionImporter::importInvoiceTemplates);
}

void ImportCommands::importOnWindow(const WindowProvider& windowProvider, const QString& folder, ImporterCall call)
{
    QWidget* window = windowProvider ? windowProvider() : nullptr;
    if (!window) {
        reportMissingWindow();
        return;
    }
    if (!m_importer)
        return;
    QWidget* sheet = SceneRegistry::shared().create(QString(AppKeys::importStoryboard), QString());
    if (!sheet)
        return;
    sheet->setParent(window, Qt::Sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    QPointer<QWidget> carrier = window;
    QPointer<QWidget> progress = sheet;
    PreviousVersionImporter* importer = m_importer;
    // On a later turn than the one that began the sheet, so that it is on screen first.
    MainQueue::async(
        [this, importer, carrier, progress, folder, call] {
            if (carrier && progress)
                (importer->*call)(folder, carrier, progress, *this);
        },
        this);
}

void ImportCommands::showImportSucceededAlert(const QString& summary)
{
    Alert alert;
    alert.setStyle(Alert::Style::Informational);
    alert.setMessageText(QString(AppKeys::importSucceededTitle));
    alert.setInformativeText(QString(AppKeys::importSucceededText) + summary);
    alert.addButton(QString(AppKeys::ok));
    alert.runModal();
}

} // namespace tessary
