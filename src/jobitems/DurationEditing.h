#pragma once
#include "pickers/DatePickerDelegate.h"
#include "pickers/DurationPickerDelegate.h"
#include "platform/Date.h"
#include <QModelIndex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QWidget;

namespace tessary {

class DurationPickerViewController;
class DurationPickerWindowController;
class JobItem;
class JobItemsViewController;
class JobTimingItem;

// What a double click in the job-items outline edits, and the pickers' reports written at once:
// a job item's title or amount in place, its dates or its duration (which becomes one timing
// adjustment per opening of the picker), a timing adjustment's date or amount, a recorded
// stretch's start and end. Also adds timing adjustments and opens the duration picker on them.
class DurationEditing : public QObject, public DatePickerDelegate, public DurationPickerDelegate {
    Q_OBJECT
public:
    explicit DurationEditing(JobItemsViewController* controller);
    ~DurationEditing() override;

    // A double click on the outline's viewport at this point; no row or the blank row adds a job item.
    void outlineViewDoubleClickAction(QPoint viewportPoint);

    // The one duration picker of the run, shown centred on a point of the parent window, reporting
    // to the delegate; none when it cannot be shown.
    DurationPickerViewController* showDurationPicker(QWidget* parentWindow, DurationPickerDelegate* delegate,
                                                     QPointF point, double duration);

    void datePickerStartDateChanged(Date start) override;
    void datePickerEndDateChanged(Date end) override;
    void durationPickerDurationChanged(double seconds) override;

    void newTimingAdjustmentAction(QObject* sender);
    // The job item of the outline's right-clicked row.
    void contextNewTimingAdjustmentAction(QObject* sender);
    // The adjustment is always appended; childIndex is its row under the job item.
    void insertTimingAdjustment(const std::shared_ptr<JobItem>& jobItem, int childIndex);

    // What the pickers edit.
    std::shared_ptr<JobTimingItem> editingTimingItem() const { return m_editingTimingItem; }
    std::shared_ptr<JobItem> editingJobItem() const { return m_editingJobItem; }
    double editingJobItemOriginalDuration() const { return m_editingJobItemOriginalDuration; }
    bool editingJobItemAdjustmentItemAdded() const { return m_editingJobItemAdjustmentItemAdded; }
    std::shared_ptr<JobTimingItem> editingJobItemTimingItem() const { return m_editingJobItemTimingItem; }
    bool editingJobItemModifyingEndDate() const { return m_editingJobItemModifyingEndDate; }
    DurationPickerWindowController* durationPickerWindowController() const { return m_durationPicker.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Without a job item: the error line and a beep.
    void appendTimingAdjustment(const std::shared_ptr<JobItem>& jobItem);
    void doubleClickJobItem(const QModelIndex& row, int x);
    void doubleClickTimingItem(const QModelIndex& row, int x);
    void openDatePicker(QPointF anchor, Date start, OptionalDate end);
    void openDurationPicker(QPointF anchor, double duration);
    void applyDurationAdjustment(double delta);
    void withdrawDurationAdjustment();
    QRect rowRect(const QModelIndex& row) const;
    // A rectangle of the viewport in the window's coordinates, by its centre.
    QPointF windowCentre(const QRectF& viewportRect) const;
    QWidget* parentWindow() const;

    JobItemsViewController* m_controller;
    std::unique_ptr<DurationPickerWindowController> m_durationPicker;
    std::shared_ptr<JobTimingItem> m_editingTimingItem;
    std::shared_ptr<JobItem> m_editingJobItem;
    double m_editingJobItemOriginalDuration = 0;
    bool m_editingJobItemAdjustmentItemAdded = false;
    std::shared_ptr<JobTimingItem> m_editingJobItemTimingItem;
    bool m_editingJobItemModifyingEndDate = false;
};

} // namespace tessary
