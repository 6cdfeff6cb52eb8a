#pragma once
#include <QModelIndex>

namespace tessary {

class JobItemSection;
class JobItemsViewController;

// New sections and job items in the shown job: written without the outline's own token of the
// list, the row patched in, revealed and its title ready to be typed.
class OutlineInsertion {
public:
    explicit OutlineInsertion(JobItemsViewController& controller) : m_controller(controller) {}

    void insertSection(int index);
    void insertJobItem(JobItemSection& section, int index);

    void newJobItemSectionAction();
    void contextNewJobItemSectionAction();
    void newJobItemAction();
    void contextNewJobItemAction();

private:
    QModelIndex rightClickedRow() const;
    void editTitle(const QModelIndex& row);

    JobItemsViewController& m_controller;
};

} // namespace tessary
