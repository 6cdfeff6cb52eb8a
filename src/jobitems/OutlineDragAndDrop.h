#pragma once
#include "jobitems/OutlineDragPayload.h"
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QFrame;
class QDropEvent;

namespace tessary {

class JobItemsViewController;

// Reordering and copying sections and job items by dragging rows of the outline: the drag,
// the validation that retargets each proposal, the drop in one write that patches the rows,
// and the indicator drawn at the retargeted place.
class OutlineDragAndDrop : public QObject {
    Q_OBJECT
public:
    // A place in the outline: a parent row (invalid for the root) and a child index, -1 for on it.
    struct Target {
        QModelIndex parent;
        int childIndex = -1;
    };

    explicit OutlineDragAndDrop(JobItemsViewController& controller);

    // None refuses; refused tells whether the indicator hides (a refusal, not a rejection).
    std::optional<Target> validateDrop(const OutlineDragPayload& payload, bool copy, const Target& proposed,
                                       const QModelIndex& pointerRow, bool* refused = nullptr) const;
    bool acceptDrop(const OutlineDragPayload& payload, bool copy, const Target& target);

    // The dragged rows for a press on a row: the selection when the row is in it, else the row.
    std::vector<OutlineDragPayload::Row> draggedRows(const QModelIndex& pressed) const;

    // Where a pointer in viewport coordinates proposes to drop: on a row, in a gap or below.
    Target proposalAt(QPoint viewportPoint) const;
    QFrame* indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DropState;
    void acceptSectionDrop(const OutlineDragPayload::Row& row, bool copy, int givenIndex, DropState& state);
    void acceptJobItemDrop(const OutlineDragPayload::Row& row, const QString& targetID, bool copy, DropState& state);
    void patchJobItemRows(const QString& targetID, const DropState& state);
    void dropSections(const OutlineDragPayload& payload, bool copy, const Target& target);
    void dropJobItems(const OutlineDragPayload& payload, bool copy, const Target& target);
    bool handleDrag(QDropEvent* event, bool drop);
    void showIndicator(const Target& target);
    void hideIndicator();
    void startDrag();

    JobItemsViewController& m_controller;
    QFrame* m_indicator = nullptr;
    QPersistentModelIndex m_pressedRow;
    QPoint m_pressPoint;
};

} // namespace tessary
