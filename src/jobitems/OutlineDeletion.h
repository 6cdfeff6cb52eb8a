#pragma once
#include <QModelIndex>
#include <QString>
#include <memory>

namespace tessary {

class BaseObject;
class JobItem;
class JobItemSection;
class JobItemsViewController;
class JobTimingItem;

// Deleting sections, job items and timing items of the outline into the trash, with an undo on
// the main window's undo manager that puts each back at its old place and a redo that trashes it
// again. A deletion that holds the running timing item stops the timer first.
class OutlineDeletion {
public:
    explicit OutlineDeletion(JobItemsViewController& controller) : m_controller(controller) {}
    ~OutlineDeletion();

    void deleteSelectedJobItemAction();
    void contextMenuDeleteAction();
    void deleteRow(const QModelIndex& row);

    // Asks first when the preference says so.
    void deleteSection(const std::shared_ptr<JobItemSection>& section);
    void deleteJobItem(const std::shared_ptr<JobItem>& jobItem);
    void deleteTimingItem(const std::shared_ptr<JobTimingItem>& timingItem);
    void trashSection(const std::shared_ptr<JobItemSection>& section);
    void trashJobItem(const std::shared_ptr<JobItem>& jobItem);

    void restoreDeletedObject(const std::shared_ptr<BaseObject>& object, const QString& actionName);
    void redoDelete(const std::shared_ptr<BaseObject>& object);

    // The section, else the job item, else the timing item with the id; none when trashed.
    static std::shared_ptr<BaseObject> trashableObject(const QString& id);
    static QString actionName(const BaseObject& object);

private:
    void stopTimerIfRunningIn(const BaseObject& object);
    void registerUndo(const std::shared_ptr<BaseObject>& object);
    void selectNeighbour(const JobItemSection& section, int formerIndex);
    void restoreInShownJob(const std::shared_ptr<BaseObject>& object, const std::shared_ptr<JobItemSection>& section,
                           const std::shared_ptr<JobItem>& jobItem);

    JobItemsViewController& m_controller;
};

} // namespace tessary
