#pragma once
#include <QString>

namespace tessary {

// The main menu's commands that reach the application delegate.
enum class MenuCommand {
    showPrefsAction,
    openMainWindowWindow,
    openInvoiceTemplateEditorWindow,
    openIdleTimeWindow,
    newProfileAction,
    newClientAction,
    newJobAction,
    newJobFolderAction,
    duplicateSelectedClientAction,
    duplicateSelectedClientWithoutTimingDataAction,
    deleteSelectedThingAction,
    newJobItemAction,
    newJobItemSectionAction,
    duplicateSelectedJobItemAction,
    duplicateSelectedJobItemWithoutTimingDataAction,
    deleteSelectedJobItemAction,
    generateInvoiceAction,
    importTSY3Data,
    importTSY3InvoiceTemplates,
};

inline constexpr int menuCommandCount = static_cast<int>(MenuCommand::importTSY3InvoiceTemplates) + 1;

// Commands the sidebar validates and carries out.
bool isClientListCommand(MenuCommand command);
// Commands the job outline validates and carries out.
bool isJobItemsCommand(MenuCommand command);

} // namespace tessary
