#include "app/MenuCommand.h"

namespace tessary {

bool isClientListCommand(MenuCommand command)
{
    switch (command) {
    case MenuCommand::newClientAction:
    case MenuCommand::newJobAction:
    case MenuCommand::newJobFolderAction:
    case MenuCommand::duplicateSelectedClientAction:
    case MenuCommand::duplicateSelectedClientWithoutTimingDataAction:
    case MenuCommand::deleteSelectedThingAction:
        return true;
    default:
        return false;
    }
}

bool isJobItemsCommand(MenuCommand command)
{
    switch (command) {
    case MenuCommand::newJobItemAction:
    case MenuCommand::newJobItemSectionAction:
    case MenuCommand::duplicateSelectedJobItemAction:
    case MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction:
    case MenuCommand::deleteSelectedJobItemAction:
        return true;
    default:
        return false;
    }
}

} // namespace tessary
