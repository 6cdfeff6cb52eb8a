#pragma once
#include "app/MenuCommand.h"
#include <memory>

class QAction;
class QObject;
class QWidget;

namespace tessary {

class BaseObject;
class Profile;

// What the shell calls of the sidebar's controller. The controller registers itself with
// AppDelegate::setClientListViewController when its view loads; the window of view() is the main
// window. Once view() is destroyed the shell reads the controller as gone.
class ClientListController {
public:
    virtual ~ClientListController() = default;

    virtual QWidget* view() const = 0;
    // The outline's selected row, -1 without a selection.
    virtual int selectedRow() const = 0;
    // Re-observes the profile and reloads the sidebar from it on a later turn.
    virtual void load(const std::shared_ptr<Profile>& profile) = 0;

    virtual void insertNewClient(int index) = 0;
    // The client or job folder that receives a new job for the row, or none.
    virtual std::shared_ptr<BaseObject> newJobContainer(int row) const = 0;
    virtual void insertNewJob(const std::shared_ptr<BaseObject>& container, int index, bool atEnd) = 0;
    virtual void insertNewJobFolder(const std::shared_ptr<BaseObject>& container, int index) = 0;
    virtual void duplicateSelectedClientAction(QObject* sender) = 0;
    virtual void duplicateSelectedClientWithoutTimingDataAction(QObject* sender) = 0;
    virtual void deleteSelectedThingAction(QObject* sender) = 0;
    virtual void showCreateInvoiceSheet(int row) = 0;
    // Shows a client or job in the sidebar, so that the detail area shows the job.
    virtual void reveal(const std::shared_ptr<BaseObject>& /*object*/) {}
    // A drag from the job-items outline ended; true when it dropped into the job shown.
    virtual void endSpringLoading(bool /*droppedInShownJob*/) {}

    // Whether the item is enabled; may retitle it.
    virtual bool validateMenuItem(MenuCommand command, QAction* item) = 0;

    // Commands the controller carries out itself while the focus is in its view; the shell
    // sends them there first, before its own versions.
    virtual bool handlesCommand(MenuCommand) const { return false; }
    virtual void performCommand(MenuCommand, QObject* /*sender*/) {}
};

} // namespace tessary
