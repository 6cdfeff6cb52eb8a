#pragma once
#include <QModelIndex>
#include <memory>

namespace tessary {

class JobItem;
class JobItemSection;
class JobItemsViewController;
class JobTimingItem;

// Copies of sections, job items and timing items, each put right below its source in the same
// owner; sections and job items with or without their timing data. Not undoable.
class OutlineDuplication {
public:
    explicit OutlineDuplication(JobItemsViewController& controller) : m_controller(controller) {}

    void duplicateSelectedJobItemAction(bool withTimingData);
    void contextMenuDuplicateAction(bool withTimingData);
    void duplicateRow(const QModelIndex& row, bool withTimingData);

    void duplicateSection(const JobItemSection& section, bool withTimingData);
    void duplicateJobItem(const JobItem& jobItem, bool withTimingData);
    void duplicateTimingItem(const JobTimingItem& timingItem);

private:
    // The copy's row below its source's, then revealed.
    QModelIndex insertRow(const QModelIndex& parent, const QString& sourceID, const QString& copyID);

    JobItemsViewController& m_controller;
};

} // namespace tessary
