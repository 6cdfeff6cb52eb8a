#pragma once
#include "app/ImportCommands.h"
#include <QString>

namespace tessary::import {

// The previous version's data importer behind File ▸ Import Tessary 3 Data…: copies the old
// preferences, converts the old store in one write, ends the progress sheet, makes the first
// profile current and reports the counts, or offers to try again. Keeps nothing between runs.
class Tessary3Importer : public PreviousVersionImporter {
public:
    // Where the previous version's preferences list is looked for; tests point it elsewhere.
    void setHomeFolder(ImportCommands::HomeFolder homeFolder) { m_homeFolder = std::move(homeFolder); }

    void importData(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) override;
    // The invoice layouts are another importer's; this one ends the sheet and does nothing.
    void importInvoiceTemplates(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands& commands) override;

    static void registerScene();
    // The failure alert; Try Again runs retry.
    static void showImportFailedAlert(const QString& error, const std::function<void()>& retry);

private:
    ImportCommands::HomeFolder m_homeFolder = &ImportCommands::userDatabaseHomeFolder;
};

} // namespace tessary::import
