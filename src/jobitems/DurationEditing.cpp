#include "jobitems/DurationEditing.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineDelegate.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/SectionCell.h"
#include "jobitems/TimingItemCell.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "pickers/DatePickerWindowController.h"
#include "pickers/DurationPickerViewController.h"
#include "pickers/DurationPickerWindowController.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <QMouseEvent>
#include <cstdio>

namespace tessary {

namespace {

// Both edges count.
bool holdsClosed(const QRect& field, int x) { return !field.isEmpty() && x >= field.left() && x <= field.right() + 1; }
// Neither edge counts.
bool holdsOpen(const QRect& field, int x) { return !field.isEmpty() && x > field.left() && x < field.right() + 1; }

void highlightHours(DurationPickerViewController* picker)
{
    if (!picker)
        return;
    picker->setCurrentInputField(DurationPickerViewController::KeyInputField::durationHours);
    picker->endKeyInput();
}

} // namespace

DurationEditing::DurationEditing(JobItemsViewController* controller)
    : QObject(controller), m_controller(controller), m_durationPicker(std::make_unique<DurationPickerWindowController>())
{
    controller->outlineView()->viewport()->installEventFilter(this);
}

DurationEditing::~DurationEditing() = default;

bool DurationEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_controller->outlineView()->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            outlineViewDoubleClickAction(mouse->position().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* DurationEditing::parentWindow() const
{
    QWidget* window = m_controller->window();
    return window && window->isVisible() ? window : nullptr;
}

QRect DurationEditing::rowRect(const QModelIndex& row) const
{
    JobOutlineView* view = m_controller->outlineView();
    const QRect visual = view->visualRect(row);
    return QRect(0, visual.top(), view->viewport()->width(), visual.height());
}

QPointF DurationEditing::windowCentre(const QRectF& viewportRect) const
{
    JobOutlineView* view = m_controller->outlineView();
    return QPointF(view->viewport()->mapTo(view->window(), QPoint(0, 0))) + viewportRect.center();
}

void DurationEditing::outlineViewDoubleClickAction(QPoint viewportPoint)
{
    if (!parentWindow())
        return;
    JobOutlineView* view = m_controller->outlineView();
    JobOutlineModel* model = m_controller->model();
    const QModelIndex row = view->indexAt(viewportPoint);
    if (!row.isValid() || model->kindAt(row) == JobOutlineModel::Kind::Blank) {
        m_controller->newJobItemAction(this);
        return;
    }
    OutlineCell* cell = view->outlineDelegate()->cells().existingCell(row);
    if (!cell)
        return;
    if (qobject_cast<SectionCell*>(cell)) {
        view->beginEditing(row, JobOutlineDelegate::Field::Title);
        return;
    }
    if (qobject_cast<JobItemCell*>(cell))
        doubleClickJobItem(row, viewportPoint.x());
    else if (qobject_cast<TimingItemCell*>(cell))
        doubleClickTimingItem(row, viewportPoint.x());
}

void DurationEditing::doubleClickJobItem(const QModelIndex& row, int x)
{
    auto* cell = qobject_cast<JobItemCell*>(m_controller->outlineView()->outlineDelegate()->cells().existingCell(row));
    auto item = aliveOrNone(cell->jobItem());
    if (!item)
        return;
    const JobItemCell::Layout fields = cell->layout(rowRect(row));
    JobOutlineView* view = m_controller->outlineView();
    if (holdsClosed(fields.title, x)) {
        view->beginEditing(row, JobOutlineDelegate::Field::Title);
    } else if (holdsClosed(fields.duration, x)) {
        openDurationPicker(windowCentre(fields.duration), item->duration());
        m_editingJobItemOriginalDuration = item->duration();
        m_editingJobItemAdjustmentItemAdded = false;
        m_editingJobItem = item;
    } else if (holdsClosed(fields.startDate, x) || holdsClosed(fields.endDate, x)) {
        const bool endDate = !holdsClosed(fields.startDate, x);
        openDatePicker(windowCentre(endDate ? fields.endDate : fields.startDate),
                       endDate ? item->endDate() : item->startDate(), std::nullopt);
        m_editingJobItemAdjustmentItemAdded = false;
        m_editingJobItemModifyingEndDate = endDate;
        m_editingJobItem = item;
    } else if (!fields.amount.isEmpty() && x >= fields.amount.left()) {
        view->beginEditing(row, JobOutlineDelegate::Field::Amount);
    }
}

void DurationEditing::doubleClickTimingItem(const QModelIndex& row, int x)
{
    auto* cell = qobject_cast<TimingItemCell*>(m_controller->outlineView()->outlineDelegate()->cells().existingCell(row));
    auto timing = aliveOrNone(cell->timingItem());
    if (!timing)
        return;
    const TimingItemCell::Layout fields = TimingItemCell::layout(rowRect(row));
    if (timing->isTimingAdjustment()) {
        if (holdsOpen(fields.startDate, x))
            openDatePicker(windowCentre(fields.startDate), timing->startDate(), std::nullopt);
        else if (holdsOpen(fields.duration, x))
            openDurationPicker(windowCentre(fields.duration), timing->duration());
        else
            return;
        m_editingTimingItem = timing;
        return;
    }
    // The stretch's date area runs from its start field to its duration field.
    if (x <= fields.startDate.left() || x >= fields.duration.right() + 1)
        return;
    openDatePicker(windowCentre(QRectF(fields.startDate).united(QRectF(fields.duration))), timing->startDate(),
                   timing->endDate());
    m_editingTimingItem = timing;
}

void DurationEditing::openDatePicker(QPointF anchor, Date start, OptionalDate end)
{
    m_editingTimingItem.reset();
    m_editingJobItem.reset();
    showDatePicker(parentWindow(), start, end, this, anchor);
}

void DurationEditing::openDurationPicker(QPointF anchor, double duration)
{
    m_editingTimingItem.reset();
    m_editingJobItem.reset();
    highlightHours(showDurationPicker(parentWindow(), this, anchor, duration));
}

DurationPickerViewController* DurationEditing::showDurationPicker(QWidget* window, DurationPickerDelegate* delegate,
                                                                  QPointF point, double duration)
{
    if (!window || !m_durationPicker->window())
        return nullptr;
    DurationPickerViewController* picker = m_durationPicker->contentViewController();
    if (!picker)
        return nullptr;
    // The previous delegate hears this first value; its editing fields are cleared by now.
    picker->setDuration(duration);
    picker->setDelegate(delegate);
    m_durationPicker->showPanel(window, point);
    return picker;
}

void DurationEditing::datePickerStartDateChanged(Date start)
{
    db::Database& database = db::Database::defaultDatabase();
    if (BaseObject::isAlive(m_editingTimingItem)) {
        database.write([&] { m_editingTimingItem->setStartDate(start); });
        return;
    }
    if (!BaseObject::isAlive(m_editingJobItem))
        return;
    database.write([&] {
        if (m_editingJobItemModifyingEndDate)
            m_editingJobItem->setEndDate(start);
        else
            m_editingJobItem->setStartDate(start);
    });
}

void DurationEditing::datePickerEndDateChanged(Date end)
{
    if (BaseObject::isAlive(m_editingTimingItem))
        db::Database::defaultDatabase().write([&] { m_editingTimingItem->setEndDate(end, false); });
}

void DurationEditing::durationPickerDurationChanged(double seconds)
{
    if (BaseObject::isAlive(m_editingTimingItem)) {
        db::Database::defaultDatabase().write([&] { m_editingTimingItem->setDuration(seconds); });
        return;
    }
    if (!BaseObject::isAlive(m_editingJobItem))
        return;
    if (seconds != m_editingJobItemOriginalDuration)
        applyDurationAdjustment(seconds - m_editingJobItemOriginalDuration);
    else if (m_editingJobItemAdjustmentItemAdded)
        withdrawDurationAdjustment();
}

// One adjustment per opening, dated at the job item's end as it was at the first change.
void DurationEditing::applyDurationAdjustment(double delta)
{
    db::Database& database = db::Database::defaultDatabase();
    database.write([&] {
        if (!m_editingJobItemAdjustmentItemAdded) {
            const Date end = m_editingJobItem->endDate();
            const int count = static_cast<int>(m_editingJobItem->timingItems().count());
            m_editingJobItemTimingItem = JobTimingItem::createAdjustment(*m_editingJobItem, count, database);
            // An adjustment's end follows its start.
            m_editingJobItemTimingItem->setStartDate(end);
            m_editingJobItemAdjustmentItemAdded = true;
        }
        if (BaseObject::isAlive(m_editingJobItemTimingItem))
            m_editingJobItemTimingItem->setDuration(delta);
    });
}

void DurationEditing::withdrawDurationAdjustment()
{
    db::Database& database = db::Database::defaultDatabase();
    database.write([&] {
        if (BaseObject::isAlive(m_editingJobItemTimingItem)) {
            auto jobItem = aliveOrNone(m_editingJobItemTimingItem->jobItem());
            m_editingJobItemTimingItem->deleteFromDatabase(database);
            if (jobItem)
                jobItem->updateFromTimingItems();
        }
        m_editingJobItemTimingItem.reset();
        m_editingJobItemAdjustmentItemAdded = false;
    });
}

void DurationEditing::newTimingAdjustmentAction(QObject*) { appendTimingAdjustment(m_controller->selectedJobItem()); }

void DurationEditing::contextNewTimingAdjustmentAction(QObject*)
{
    const QModelIndex row = m_controller->outlineView()->rightClickedRow();
    appendTimingAdjustment(row.isValid() ? JobItemsViewController::jobItemForOutlineItem(m_controller->model()->idAt(row))
                                         : nullptr);
}

void DurationEditing::appendTimingAdjustment(const std::shared_ptr<JobItem>& jobItem)
{
    if (!jobItem) {
        std::printf("%s\n", JobItemsKeys::noJobItemSelectedForAdjustment.data());
        std::fflush(stdout);
        QApplication::beep();
        return;
    }
    insertTimingAdjustment(jobItem, static_cast<int>(jobItem->timingItems().count()));
}

void DurationEditing::insertTimingAdjustment(const std::shared_ptr<JobItem>& jobItem, int childIndex)
{
    if (!BaseObject::isAlive(jobItem))
        return;
    JobOutlineModel* model = m_controller->model();
    const QString jobItemID = jobItem->id();
    m_controller->setExpanded(true, model->firstIndexOf(jobItemID));

    const db::NotificationToken* token = m_controller->timingItemsToken(jobItemID);
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<JobTimingItem> adjustment;
    database.write(
        [&] {
            adjustment = JobTimingItem::createAdjustment(*jobItem, static_cast<int>(jobItem->timingItems().count()),
                                                         database);
        },
        token ? db::TokenList{token} : db::TokenList{});
    for (const QModelIndex& row : model->indexesOf(jobItemID)) {
        if (model->isLoaded(row) && !model->childIDs(row).contains(adjustment->id()))
            model->insertIDs(row, std::min(childIndex, model->rowCount(row)), {adjustment->id()});
    }

    const QModelIndex row = model->firstIndexOf(adjustment->id());
    m_controller->revealRow(row);
    QWidget* window = parentWindow();
    if (!window || !row.isValid())
        return;
    const TimingItemCell::Layout fields = TimingItemCell::layout(rowRect(row));
    m_editingTimingItem.reset();
    m_editingJobItem.reset();
    highlightHours(showDurationPicker(window, this, windowCentre(fields.duration), 0));
    m_editingTimingItem = adjustment;
}

} // namespace tessary
