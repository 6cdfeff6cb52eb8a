#pragma once
#include "app/ImportCommands.h"
#include <QString>

namespace tessary {
class Account;
}

namespace tessary::import {

// The previous version's importer behind File ▸ Import Tessary 3 Data… and Import Tessary 3
// Invoice Templates…: converts the old store in one write, ends the progress sheet, makes the
// first profile current and reports the counts, or offers to try again. Keeps nothing between runs.
class Tessary3Importer : public PreviousVersionImporter {
public:
    // Where the previous version's preferences list is looked for; tests point it elsewhere.
    void setHomeFolder(ImportCommands::HomeFolder homeFolder) { m_homeFolder = std::move(homeFolder); }

    void importData(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) override;
    // The previous version's invoice layouts as user templates in front of the account's own,
    // in one write; the same ending as the data import.
    void importInvoiceTemplates(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) override;

    static void registerScene();
    // The failure alert; Try Again runs retry.
    static void showImportFailedAlert(const QString& error, const std::function<void()>& retry);

private:
    static void reportFailure(QWidget* sheet, const QString& error, const std::function<void()>& retry);
    static void reportSuccess(QWidget* sheet, const QString& summary, Account& account, ImportCommands& commands);

    ImportCommands::HomeFolder m_homeFolder = &ImportCommands::userDatabaseHomeFolder;
};

} // namespace tessary::import
