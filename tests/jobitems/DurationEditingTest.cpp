/*
 * Drives duration and date editing in the job outline from click to stored value. A simulated
 * double click at the x position of a field picks what is edited, a value is then pushed through
 * the picker or a date callback, and the model objects are read back. The fixture holds one item
 * with one stretch, and its helpers turn an object into its row, cell and field rectangles so that
 * clicks follow the real layout. Rows that come from observed changes are counted after
 * MainQueue::drain().
 */
#include "OutlineTest.h"
#include "jobitems/DurationEditing.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobOutlineDelegate.h"
#include "jobitems/TimingItemCell.h"
#include "pickers/DurationPickerViewController.h"
#include "pickers/DurationPickerWindowController.h"
#include <QApplication>

namespace tessary::test {
namespace {

// Durations are in seconds, so 2.5 * kHour is 9000.
constexpr double kHour = 3600;

// A job item of two recorded hours, expanded in a shown outline.
class DurationEditingTest : public OutlineTest {
protected:
    // The job is filled before it is shown, and the row is expanded after that because rowOf()
    // needs the item in the shown outline. The last drain runs queued work so that a test starts
    // from settled rows.
    void SetUp() override
    {
        OutlineTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
            m_stretch = addStretch(*m_item, at(9), 2 * kHour);
        });
        m_controller->show();
        show(m_job);
        m_controller->setExpanded(true, rowOf(m_item));
        MainQueue::drain();
    }
    void TearDown() override
    {
        // Panels a test left open are closed while the objects they edit still exist, before the
        // base class tears down.
        DurationPickerWindowController::closePickerPanels();
        OutlineTest::TearDown();
    }

    DurationEditing& editing() const { return *m_controller->durationEditing(); }
    DurationPickerViewController& picker() const
    {
        return *editing().durationPickerWindowController()->contentViewController();
    }
    // Takes just the vertical extent from the view and spans the whole viewport width, so an x
    // read from a layout of this rectangle can be passed straight to doubleClick().
    QRect rowRect(const std::shared_ptr<BaseObject>& object) const
    {
        const QRect visual = view().visualRect(rowOf(object));
        return QRect(0, visual.top(), view().viewport()->width(), visual.height());
    }
    // Binding can queue work, so the queue is drained before a layout is read from the cell.
    OutlineCell* bind(const std::shared_ptr<BaseObject>& object)
    {
        OutlineCell* cell = view().outlineDelegate()->cells().cellFor(rowOf(object));
        MainQueue::drain();
        return cell;
    }
    JobItemCell::Layout jobItemFields()
    {
        return qobject_cast<JobItemCell*>(bind(m_item))->layout(rowRect(m_item));
    }
    TimingItemCell::Layout timingFields(const std::shared_ptr<JobTimingItem>& timing)
    {
        bind(timing);
        return TimingItemCell::layout(rowRect(timing));
    }
    // Calls the action directly with a point instead of sending mouse events: y is the row's
    // middle, and x alone decides which field is hit.
    void doubleClick(const std::shared_ptr<BaseObject>& object, int x)
    {
        editing().outlineViewDoubleClickAction(QPoint(x, rowRect(object).center().y()));
    }
    void openItemDurationPicker() { doubleClick(m_item, jobItemFields().duration.center().x()); }
    // Keeps the order of timingItems(), so the adjustment of the first opening comes before that
    // of the second.
    std::vector<std::shared_ptr<JobTimingItem>> adjustments() const
    {
        std::vector<std::shared_ptr<JobTimingItem>> found;
        for (const auto& timing : m_item->timingItems())
            if (timing->isTimingAdjustment())
                found.push_back(timing);
        return found;
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
    std::shared_ptr<JobTimingItem> m_stretch;
};

TEST_F(DurationEditingTest, aJobItemsNewDurationBecomesOneAdjustmentPerOpening)
{
    // 11:00, from a two-hour stretch that starts at 9:00.
    const Date end = m_item->endDate();
    openItemDurationPicker();
    ASSERT_EQ(editing().editingJobItem(), m_item);
    EXPECT_EQ(picker().delegate(), &editing());
    EXPECT_EQ(picker().currentInputField(), DurationPickerViewController::KeyInputField::durationHours);
    picker().setDuration(2 * kHour);
    EXPECT_TRUE(adjustments().empty()) << "a first report equal to the opening value writes nothing";

    struct Step {
        double set;
        int adjustmentCount;
        double lastAdjustment;
    };
    // The one adjustment holds the difference from the opening total of 2 h: 2.5 h gives 1800 s
    // and 1.75 h gives -900 s, not a change from the step before. Back at 2 h the difference is
    // zero and the adjustment is gone, then 600 s more brings one back.
    for (const Step& step : {Step{2.5 * kHour, 1, 0.5 * kHour}, Step{1.75 * kHour, 1, -0.25 * kHour},
                             Step{2 * kHour, 0, 0}, Step{2 * kHour + 600, 1, 600}}) {
        SCOPED_TRACE(step.set);
        picker().setDuration(step.set);
        const auto found = adjustments();
        ASSERT_EQ(static_cast<int>(found.size()), step.adjustmentCount);
        EXPECT_EQ(m_item->duration(), step.set);
        if (found.empty())
            continue;
        EXPECT_EQ(found.back()->duration(), step.lastAdjustment);
        // An adjustment covers no span of time: it starts and ends at the item's old end, and its
        // duration is held apart from its dates.
        EXPECT_EQ(found.back()->startDate(), end);
        EXPECT_EQ(found.back()->endDate(), end);
        EXPECT_EQ(m_item->timingItems().last()->id(), found.back()->id()) << "after the last timing item";
        // At 2.5 h the total runs from 9:00 to 11:30 and moves the end; at 1.75 h it would stop at
        // 10:45, so the end stays at 11:00.
        EXPECT_EQ(m_item->endDate(), std::max(end, at(9).addingSeconds(step.set))) << "a longer total pushes the end";
    }
    // A second opening adds its own adjustment; the first stays.
    openItemDurationPicker();
    // The opening total is read afresh, 7800 s, so setting 10800 s makes the second adjustment
    // 3000 s.
    EXPECT_EQ(editing().editingJobItemOriginalDuration(), 2 * kHour + 600);
    picker().setDuration(3 * kHour);
    ASSERT_EQ(adjustments().size(), 2u);
    EXPECT_EQ(adjustments()[0]->duration(), 600);
    EXPECT_EQ(adjustments()[1]->duration(), kHour - 600);
    MainQueue::drain();
    EXPECT_EQ(childIDs(m_item).count(), 3) << "the observation brings the adjustments' rows";
}

TEST_F(DurationEditingTest, fieldEdgesCountOnJobItemsOnly)
{
    const JobItemCell::Layout item = jobItemFields();
    doubleClick(m_item, item.duration.left());
    EXPECT_EQ(editing().editingJobItem(), m_item);
    // QRect::right() is left + width - 1, so right() + 1 is the first x outside the field. On a
    // job item this edge still counts as a hit.
    doubleClick(m_item, item.endDate.right() + 1);
    EXPECT_TRUE(editing().editingJobItemModifyingEndDate());

    std::shared_ptr<JobTimingItem> adjustment;
    write([&] { adjustment = addAdjustment(*m_item, at(12), 300); });
    MainQueue::drain();
    const TimingItemCell::Layout fields = timingFields(adjustment);
    // On a timing item the outer edges miss, and the first x that hits the duration field is
    // left() + 1.
    for (int x : {fields.startDate.left(), fields.duration.left(), fields.duration.right() + 1}) {
        doubleClick(adjustment, x);
        EXPECT_FALSE(editing().editingTimingItem()) << x;
    }
    doubleClick(adjustment, fields.duration.left() + 1);
    EXPECT_EQ(editing().editingTimingItem(), adjustment);
    // An adjustment may be negative: -120 replaces its 300 s and brings the item's total from 7200
    // s down to 7080 s.
    picker().setDuration(-120);
    EXPECT_EQ(adjustment->duration(), -120);
    EXPECT_EQ(m_item->duration(), 2 * kHour - 120);

    // Reopening on the job item reports its value to the previous delegate first: nothing moves.
    openItemDurationPicker();
    EXPECT_EQ(adjustment->duration(), -120);
    EXPECT_EQ(adjustments().size(), 1u);
}

TEST_F(DurationEditingTest, datesAreWrittenToTheFieldThePickerOpenedOn)
{
    const JobItemCell::Layout item = jobItemFields();
    doubleClick(m_item, item.endDate.center().x());
    // The picker shows one date for a job item and reports it through the start-date callback,
    // even when it was opened on the end date. The field it opened on decides which date is
    // written.
    editing().datePickerStartDateChanged(at(13));
    EXPECT_EQ(m_item->endDate(), at(13));
    EXPECT_EQ(m_item->duration(), 2 * kHour) << "the item moved, keeping its time";

    doubleClick(m_item, item.startDate.center().x());
    editing().datePickerStartDateChanged(at(7));
    EXPECT_EQ(m_item->startDate(), at(7));

    const TimingItemCell::Layout fields = timingFields(m_stretch);
    doubleClick(m_stretch, fields.endDate.center().x());
    ASSERT_EQ(editing().editingTimingItem(), m_stretch);
    // The stretch runs 7:00 to 9:00 by now. A start of 6:00 shifts it to 6:00 to 8:00, and an end
    // of 9:00 then stretches it to three hours.
    editing().datePickerStartDateChanged(at(6));
    EXPECT_EQ(m_stretch->duration(), 2 * kHour) << "moving the start keeps the duration";
    editing().datePickerEndDateChanged(at(9));
    EXPECT_EQ(m_stretch->duration(), 3 * kHour) << "moving the end changes it";
    EXPECT_EQ(m_item->endDate(), at(9));
}

TEST_F(DurationEditingTest, aNewAdjustmentIsAppendedAndThePickerOpensOnIt)
{
    // SetUp() expanded the item, so it is collapsed here to show that the action expands it again.
    m_controller->setExpanded(false, rowOf(m_item));
    m_controller->outlineView()->setCurrentIndex(rowOf(m_item));
    ASSERT_EQ(m_controller->selectedJobItem(), m_item);
    editing().newTimingAdjustmentAction(nullptr);
    ASSERT_EQ(m_item->timingItems().count(), 2);
    auto adjustment = m_item->timingItems().last();
    EXPECT_TRUE(adjustment->isTimingAdjustment());
    EXPECT_TRUE(isExpanded(m_item));
    EXPECT_EQ(childIDs(m_item).last(), adjustment->id());
    EXPECT_EQ(m_controller->selectedJobItem(), m_item) << "the selection is kept";
    EXPECT_EQ(editing().editingTimingItem(), adjustment);
    EXPECT_EQ(picker().currentInputField(), DurationPickerViewController::KeyInputField::durationHours);
    // The picker is open on the adjustment, so 900 s is its own duration and not a new total for
    // the item.
    picker().setDuration(900);
    EXPECT_EQ(adjustment->duration(), 900);
    EXPECT_EQ(m_item->duration(), 2 * kHour + 900);
    MainQueue::drain();
    EXPECT_EQ(childIDs(m_item).count(), 2) << "its own write's observation adds no second row";
}

TEST_F(DurationEditingTest, aNewAdjustmentWithoutAJobItemIsRefusedWithItsLine)
{
    // With nothing selected neither the menu action nor the context action has an item to add to.
    // Each prints the same line and leaves the stretch as the item's one timing item.
    m_controller->outlineView()->selectionModel()->clearSelection();
    testing::internal::CaptureStdout();
    editing().newTimingAdjustmentAction(nullptr);
    editing().contextNewTimingAdjustmentAction(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error adding timing adjustment: No job item selected.\n"
              "Error adding timing adjustment: No job item selected.\n");
    EXPECT_EQ(m_item->timingItems().count(), 1);
}

} // namespace
} // namespace tessary::test
