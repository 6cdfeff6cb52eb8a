#pragma once
#include "app/MenuCommand.h"
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMimeData;
class QObject;
class QWidget;

namespace tessary {

class Job;
class JobItemSection;
class JobTimingItem;

// What the shell calls of the job-items outline's controller. The controller registers itself
// with AppDelegate::setJobItemsViewController when its view loads; once view() is destroyed the
// shell reads the controller as gone.
class JobItemsController {
public:
    virtual ~JobItemsController() = default;

    virtual QWidget* view() const = 0;
    // The sections of the job shown; empty without a job.
    virtual std::vector<std::shared_ptr<JobItemSection>> sections() const = 0;
    // The running timing item, none while no timer runs.
    virtual std::shared_ptr<JobTimingItem> currentTimingItem() const = 0;

    virtual void insertSection(int index) = 0;
    virtual void newJobItemAction(QObject* sender) = 0;
    virtual void duplicateSelectedJobItemAction(QObject* sender) = 0;
    virtual void duplicateSelectedJobItemWithoutTimingDataAction(QObject* sender) = 0;
    virtual void deleteSelectedJobItemAction(QObject* sender) = 0;

    // Whether the item is enabled; may retitle it.
    virtual bool validateMenuItem(MenuCommand command, QAction* item) = 0;

    // Moving or copying the sections or job items of an outline drag into another job (the
    // sidebar's job-row drops); the outline reads its own drag data.
    virtual bool canMoveOrCopyToJob(const QMimeData& /*data*/, const Job& /*target*/, bool /*copy*/) const { return false; }
    virtual void moveOrCopyToJob(const QMimeData& /*data*/, const std::shared_ptr<Job>& /*target*/, bool /*copy*/) {}

    // Commands the controller carries out itself while the focus is in its view.
    virtual bool handlesCommand(MenuCommand) const { return false; }
    virtual void performCommand(MenuCommand, QObject* /*sender*/) {}
};

} // namespace tessary
