#include "import/Tessary3Importer.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "controls/Alert.h"
#include "import/DataImport.h"
#include "import/ImportViewController.h"
#include "import/PreviousPreferences.h"
#include "model/Account.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include <QWidget>
#include <cstdio>

namespace tessary::import {

namespace {

const QString noValidDataText = QStringLiteral(
    "No valid data could be found. Please ensure you select the correct folder, which should the "
    "\"~/Library/Application Support/Tessary 3/\" folder in your home folder, or a folder in the same location on "
    "another hard drive.\n\n");

void endSheet(QWidget* sheet)
{
    if (sheet)
        sheet->close();
}

} // namespace

void Tessary3Importer::registerScene()
{
    SceneRegistry::shared().registerScene(QString(AppKeys::importStoryboard), QString(),
                                          [](QWidget* parent) -> QWidget* { return new ImportViewController(parent); });
}

void Tessary3Importer::showImportFailedAlert(const QString& error, const std::function<void()>& retry)
{
    Alert alert;
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QStringLiteral("Import Failed"));
    alert.setInformativeText(noValidDataText + error);
    QAbstractButton* tryAgain = alert.addButton(QStringLiteral("Try Again"));
    alert.addButton(QString(AppKeys::cancel));
    if (alert.runModal() == tryAgain && retry)
        retry();
}

void Tessary3Importer::importData(const QString& folder, QWidget*, QWidget* sheet, ImportCommands& commands)
{
    const TimePreferences timePreferences = PreviousPreferences::importPreferences(m_homeFolder ? m_homeFolder() : std::nullopt);
    // The run blocks the main thread: the sheet shows what is happening only if painted first.
    if (sheet)
        sheet->repaint();
    const auto retry = [&commands] { commands.importTSY3Data(); };
    AppDelegate* delegate = AppDelegate::shared();
    const std::shared_ptr<Profile> profile = delegate ? delegate->profile() : nullptr;
    const std::shared_ptr<Account> account = delegate ? delegate->account() : nullptr;
    if (!profile || !account) {
        endSheet(sheet);
        showImportFailedAlert(QString(), retry);
        return;
    }
    const std::variant<ConversionCounts, QString> outcome = convertPreviousStore(folder, *account, profile, timePreferences);
    if (const QString* error = std::get_if<QString>(&outcome)) {
        std::fprintf(stderr, "error:  %s\n", qPrintable(*error));
        endSheet(sheet);
        showImportFailedAlert(*error, retry);
        return;
    }
    const QString summary = importSummary(std::get<ConversionCounts>(outcome));
    endSheet(sheet);
    if (account->profiles().count() > 0)
        delegate->setProfile(account->profiles().at(0));
    ImportCommands* target = &commands;
    MainQueue::async([target, summary] { target->showImportSucceededAlert(summary); }, target);
}

void Tessary3Importer::importInvoiceTemplates(const QString&, QWidget*, QWidget* sheet, ImportCommands&)
{
    endSheet(sheet);
}

} // namespace tessary::import
