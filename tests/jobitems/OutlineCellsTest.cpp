/*
 * Checks the cells behind the outline's rows: what they show, what they write and when they stop
 * observing. The fixture stores a section holding an item with a ten-minute stretch, shows the job
 * and expands the item; cellOf() then takes a cell from the view's own delegate. Changes flow from
 * write() through observation into a cell, and from a cell's action into the model, often a turn
 * later, so tests drain MainQueue in between. A running timer is imitated through the shared
 * TimerInfo and a posted tick.
 */
#include "OutlineTest.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobOutlineDelegate.h"
#include "jobitems/SectionCell.h"
#include "jobitems/TimingItemCell.h"
#include "model/Client.h"
#include "model/DurationText.h"
#include "support/RecordingDevice.h"
#include "support/TypedTitles.h"
#include <QPainter>
#include <QSignalSpy>
#include <algorithm>

namespace tessary::test {
namespace {

class OutlineCellsTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
            m_stretch = addStretch(*m_item, at(9), 600);
        });
        show(m_job);
        // Expanded so that the stretch has a row too, which cellOf() needs.
        m_controller->setExpanded(true, rowOf(m_item));
        MainQueue::drain();
    }
    // Gives null when the row's cell is of another class than the one asked for.
    template <class Cell> Cell* cellOf(const std::shared_ptr<BaseObject>& object)
    {
        auto* cell = qobject_cast<Cell*>(view().outlineDelegate()->cells().cellFor(rowOf(object)));
        MainQueue::drain(); // its observations start a turn later
        return cell;
    }
    void tick(double elapsed)
    {
        // The offset holds the seconds into the current minute, while the notification carries the
        // whole elapsed time: 75 gives an offset of 15. It is set before the post, so that a cell
        // handling the tick finds the new value.
        TimerInfo::shared().setCurrentTimeSecondsOffset(std::fmod(elapsed, 60.0));
        NotificationCenter::defaultCenter().post(AppKeys::timerSecondTickNotification, elapsed);
    }
    // Makes a stretch the running one by its id; no clock is started here, so tests move time on
    // with tick().
    void run(const std::shared_ptr<JobTimingItem>& timing)
    {
        TimerInfo::shared().setCurrentTimingItemID(timing->id());
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
    std::shared_ptr<JobTimingItem> m_stretch;
};

// Ten minutes round to 15, which is 900 seconds. The display adds the offset of 37 to give 937,
// while the amount stays at a quarter hour of 60, or 15.00.
TEST_F(OutlineCellsTest, aRunningItemShowsTheRoundedDurationPlusTheOffsetAndBillsTheRoundedSum)
{
    write([&] {
        m_item->setUsesCustomHourlyRate(true);
        m_item->setHourlyRate(dec("60"));
        m_job->setShouldRoundHours(true);
        m_job->setRoundMinutes(15);
    });
    run(m_stretch);
    auto* cell = cellOf<JobItemCell>(m_item);
    ASSERT_TRUE(cell);
    tick(37);
    EXPECT_EQ(cell->durationText(), durationString(900 + 37, true, true)) << "rounded 10 minutes, then the offset";
    EXPECT_EQ(cell->amountText(), m_client->currencyString(dec("15.00"))) << "the rounded total";
    tick(38);
    EXPECT_EQ(cell->durationText(), durationString(900 + 38, true, true));
    EXPECT_TRUE(cell->updateTimingIndicator() || cell->isTiming());
}

// Without its own rate the item bills the job's: 120 an hour for ten minutes is 20.00. The spy is
// created after that refresh has been drained, so it counts signals from the rename alone.
TEST_F(OutlineCellsTest, jobChangesOfRatesAndRoundingRefreshTheCellButItsTitleDoesNot)
{
    auto* cell = cellOf<JobItemCell>(m_item);
    write([&] {
        m_item->setUsesCustomHourlyRate(false);
        m_job->setHourlyRate(dec("120"));
    });
    MainQueue::drain();
    EXPECT_EQ(cell->amountText(), m_client->currencyString(dec("20.00")));
    QSignalSpy repaints(&model(), &QAbstractItemModel::dataChanged);
    write([&] { m_job->setTitle(QStringLiteral("Renamed")); });
    MainQueue::drain();
    EXPECT_EQ(repaints.count(), 0);
}

// The expected cost has no sign, because the type after the edit expresses it.
struct TypedAmountCase {
    const char* name;
    JobItemTaskType before;
    const char* typed;
    JobItemTaskType after;
    const char* fixedCost;
};

class TypedAmountTest : public OutlineCellsTest, public testing::WithParamInterface<TypedAmountCase> {};

// An amount typed on a timed, mileage or quantity item makes it a fixed one: -12.5 becomes a
// deduction of 12.5, and 4.25 a cost of 4.25. Zero has no sign to go by, so the quantity item
// stays one.
TEST_P(TypedAmountTest, theSignPicksTheFixedTypeAndZeroKeepsTheType)
{
    const auto& c = GetParam();
    write([&] { m_item->setTaskType(c.before); });
    auto* cell = cellOf<JobItemCell>(m_item);
    ASSERT_TRUE(cell->costTextFieldAction(Decimal::parse(std::string_view(c.typed))));
    EXPECT_EQ(m_item->fixedCost(), Decimal()) << "written a turn later";
    MainQueue::drain();
    EXPECT_EQ(m_item->taskType(), c.after);
    EXPECT_EQ(m_item->fixedCost().toString(), QString::fromLatin1(c.fixedCost));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedAmountTest,
    testing::Values(TypedAmountCase{"negativeOnTimed", JobItemTaskType::timed, "-12.5", JobItemTaskType::fixedDeduction, "12.5"},
                    TypedAmountCase{"positiveOnDeduction", JobItemTaskType::fixedDeduction, "8", JobItemTaskType::fixedCost, "8"},
                    TypedAmountCase{"negativeOnMileage", JobItemTaskType::mileage, "-3", JobItemTaskType::fixedDeduction, "3"},
                    TypedAmountCase{"positiveOnUnits", JobItemTaskType::quantity, "4.25", JobItemTaskType::fixedCost, "4.25"},
                    TypedAmountCase{"zeroKeepsTheType", JobItemTaskType::quantity, "0", JobItemTaskType::quantity, "0"},
                    TypedAmountCase{"exactDigits", JobItemTaskType::timed, "10.135", JobItemTaskType::fixedCost, "10.135"}),
    [](const auto& info) { return std::string(info.param.name); });

// No value stands for text that could not be read. The action reports false, and the drain shows
// that it queued no write either.
TEST_F(OutlineCellsTest, anUnreadableAmountWritesNothing)
{
    auto* cell = cellOf<JobItemCell>(m_item);
    EXPECT_FALSE(cell->costTextFieldAction(std::nullopt));
    MainQueue::drain();
    EXPECT_EQ(m_item->taskType(), JobItemTaskType::timed);
    EXPECT_TRUE(m_item->fixedCost().isZero());
}

// In decimal both rates are exact half cents and round to the even digit, 1.02 and 2.34. Rounding
// the binary values would give 1.01 and 2.35, so fromDouble() has to yield what the short decimal
// text says.
TEST_F(OutlineCellsTest, ratesBillAsTheirDecimalTextSays)
{
    // 1.015 lies just below its half cent in binary, 2.345 just above.
    for (auto [rate, expected] : {std::pair{1.015, "1.02"}, std::pair{2.345, "2.34"}}) {
        write([&] {
            m_item->setUsesCustomHourlyRate(true);
            m_item->setHourlyRate(Decimal::fromDouble(rate));
            m_stretch->setDuration(3600);
        });
        auto* cell = cellOf<JobItemCell>(m_item);
        MainQueue::drain();
        EXPECT_EQ(cell->amountText(), m_client->currencyString(dec(expected))) << rate;
    }
}

// The write happens within the action and skips the cell's own observation, so the action has to
// cause the repaint: one signal at once, and still one after the drain. The other observer shows
// that the change was sent out.
TEST_F(OutlineCellsTest, theCheckboxWritesAtOnceSkippingOnlyItsOwnToken)
{
    auto* cell = cellOf<JobItemCell>(m_item);
    // If the cell were not observing, the repaint count would stay at one for the wrong reason.
    ASSERT_TRUE(cell->isObserving());
    int otherHeard = 0;
    auto other = m_item->observe([&](const db::ObjectChange& change) { otherHeard += change.hasProperty("included"); });
    QSignalSpy repaints(&model(), &QAbstractItemModel::dataChanged);
    cell->includedCheckboxAction();
    EXPECT_FALSE(m_item->included());
    EXPECT_FALSE(cell->included());
    EXPECT_EQ(repaints.count(), 1);
    MainQueue::drain();
    EXPECT_EQ(otherHeard, 1);
    EXPECT_EQ(repaints.count(), 1) << "the cell does not hear its own write";
}

TEST_F(OutlineCellsTest, titlesAreWrittenATurnLaterAndABlankOneIsIgnored)
{
    auto* cell = cellOf<JobItemCell>(m_item);
    cell->textFieldAction(QStringLiteral("Design Review"));
    EXPECT_EQ(m_item->title(), QStringLiteral("New Job Item"));
    MainQueue::drain();
    EXPECT_EQ(m_item->title(), QStringLiteral("Design Review"));
    EXPECT_EQ(m_item->lowercaseTitle(), QStringLiteral("design review"));
    EXPECT_EQ(cell->title(), QStringLiteral("Design Review"));

    auto* section = cellOf<SectionCell>(m_section);
    section->textFieldAction(QStringLiteral("Phase Two"));
    MainQueue::drain();
    EXPECT_EQ(m_section->lowercaseTitle(), QStringLiteral("phase two"));

    // Each pair gives a typed text and the title to store; none means that the text is refused.
    // Both titles are set back in each round so that a refusal has a known title to keep.
    for (const auto& [text, stored] : typedTitles()) {
        SCOPED_TRACE(text.toStdString());
        write([&] {
            m_item->setTitle(QStringLiteral("Item"));
            m_section->setTitle(QStringLiteral("Section"));
        });
        MainQueue::drain();
        cell->textFieldAction(text);
        section->textFieldAction(text);
        MainQueue::drain();
        EXPECT_EQ(m_item->title(), stored.value_or(QStringLiteral("Item")));
        EXPECT_EQ(cell->title(), stored.value_or(QStringLiteral("Item")));
        EXPECT_EQ(m_section->title(), stored.value_or(QStringLiteral("Section")));
    }

    write([&] { m_section->setTitle(QStringLiteral("Elsewhere")); });
    MainQueue::drain();
    EXPECT_EQ(section->title(), QStringLiteral("Elsewhere")) << "without reloading the row";
}

// However long a text is, it is drawn inside its own column (elided), never over its neighbour.
TEST_F(OutlineCellsTest, everyTextKeepsToItsColumn)
{
    struct Case {
        const char* hourlyRate;
        int rowWidth;
    };
    const Case cases[] = {
        {"60", 1200}, {"1000000000000", 1200}, {"100000000000000000000000000", 1200},
        {"100000000000000000000000000", 640}, {"100000000000000000000000000", 300}, {"60", 300},
    };
    auto* cell = cellOf<JobItemCell>(m_item);
    QFont font;
    font.setPixelSize(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hourlyRate) + " in " + std::to_string(c.rowWidth));
        write([&] {
            m_item->setTitle(QString(300, QLatin1Char('W')));
            m_item->setUsesCustomHourlyRate(true);
            m_item->setHourlyRate(dec(c.hourlyRate));
        });
        MainQueue::drain();
        const QRect row(0, 0, c.rowWidth, 28);
        RecordingDevice device(row.size());
        {
            // The painter lives in its own block, so painting has ended before the recorded texts
            // are read.
            QPainter painter(&device);
            painter.setFont(font);
            cell->paint(&painter, row, {});
        }
        const JobItemCell::Layout l = cell->layout(row);
        const QRect columns[] = {l.title, l.startDate, l.arrow, l.endDate, l.amount, l.duration};
        bool amountDrawn = false;
        for (const auto& text : device.engine().texts) {
            const qreal left = text.origin.x();
            const qreal right = left + QFontMetricsF(text.font).horizontalAdvance(text.text);
            // QRect::right() is one less than the true edge, hence the larger allowance there: a
            // column at 100 that is 50 wide has right() 149, and text may reach 150.5. An empty
            // column holds nothing, so text drawn for a hidden one fails.
            const auto holds = [&](const QRect& column) {
                return !column.isEmpty() && left >= column.left() - 0.5 && right <= column.right() + 1.5;
            };
            EXPECT_TRUE(std::any_of(std::begin(columns), std::end(columns), holds))
                << text.text.toStdString() << " from " << left << " to " << right;
            // Guards against passing because nothing was drawn; the amount has to appear even in
            // the narrowest row.
            amountDrawn = amountDrawn || holds(l.amount);
        }
        EXPECT_TRUE(amountDrawn);
    }
}

// Lays out the same row before and after its stretch starts to run. The title gives up room on its
// left for the indicator, while its right edge and both dates stay put.
TEST_F(OutlineCellsTest, theRunningRowKeepsItsDateColumnsWhereTheOtherRowsHaveThem)
{
    auto* cell = cellOf<JobItemCell>(m_item);
    ASSERT_TRUE(cell);
    for (int width : {480, 515, 540, 900}) {
        SCOPED_TRACE(width);
        const QRect row(0, 0, width, 28);
        // Cleared in each round, as the previous width left the stretch running.
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        cell->updateTimingIndicator();
        const JobItemCell::Layout idle = cell->layout(row);
        run(m_stretch);
        ASSERT_TRUE(cell->updateTimingIndicator() || cell->isTiming());
        const JobItemCell::Layout running = cell->layout(row);
        EXPECT_EQ(running.startDate, idle.startDate);
        EXPECT_EQ(running.endDate, idle.endDate);
        EXPECT_EQ(running.title.right(), idle.title.right());
        EXPECT_GT(running.title.left(), idle.title.left()) << "the indicator goes before the title";
        // A row may have no date columns; the least title width is checked where they are shown.
        if (!running.startDate.isEmpty()) {
            EXPECT_GE(running.title.width(), 74) << "room for a short title beside the dates";
        }
    }
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
}

// Both cells are fetched while their rows exist. Deleting the section ends the observation of the
// cell of the item inside it as well.
TEST_F(OutlineCellsTest, deletingAnObjectEndsItsCellsObservation)
{
    auto* section = cellOf<SectionCell>(m_section);
    auto* item = cellOf<JobItemCell>(m_item);
    write([&] { m_section->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    EXPECT_FALSE(section->isObserving());
    EXPECT_FALSE(item->isObserving());
}

// The expected numbers fit a least width of 6, with the item's span spread over the other 100. The
// first half is 50 + 6 = 56 wide, and a stretch without length at the end sits at 100 and is 6
// wide. In an item without length the bar fills the line.
struct BarCase {
    const char* name;
    double otherStart, otherDuration; // the item's other stretch, seconds after nine
    double start, duration;
    double x, width;           // on a timeline 106 wide
};

class TimelineBarTest : public OutlineCellsTest, public testing::WithParamInterface<BarCase> {};

TEST_P(TimelineBarTest, theBarPlacesTheStretchInItsItemsSpan)
{
    const auto& c = GetParam();
    std::shared_ptr<JobItem> item;
    std::shared_ptr<JobTimingItem> stretch;
    write([&] {
        // A new item, so that the fixture's stretch does not widen the span. In firstHalf the
        // other stretch lies at 3600 without length, which makes 1800 seconds half of it.
        item = addItem(*m_section);
        addStretch(*item, at(9).addingSeconds(c.otherStart), c.otherDuration);
        stretch = addStretch(*item, at(9).addingSeconds(c.start), c.duration);
    });
    const auto bar = TimingItemCell::barFor(*stretch, *item, 106);
    EXPECT_DOUBLE_EQ(bar.x, c.x);
    EXPECT_DOUBLE_EQ(bar.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineBarTest,
                         testing::Values(BarCase{"wholeSpan", 0, 0, 0, 3600, 0, 106},
                                         BarCase{"zeroLengthAtTheEnd", 0, 3600, 3600, 0, 100, 6},
                                         BarCase{"firstHalf", 3600, 0, 0, 1800, 0, 56},
                                         BarCase{"itemWithoutLength", 0, 0, 0, 0, 0, 106}),
                         [](const auto& info) { return std::string(info.param.name); });

// The running stretch is the item's only one, so it ends where the item's span ends, at the full
// 106.
TEST_F(OutlineCellsTest, theRunningStretchKeepsEndingAtTheRightEdge)
{
    run(m_stretch);
    tick(30);
    const auto bar = TimingItemCell::barFor(*m_stretch, *m_item, 106);
    EXPECT_DOUBLE_EQ(bar.x + bar.width, 106);
}

// Adjustments carry a sign, with zero shown as plus, while stretches show plain hours. 3725
// seconds are 1 hour, 2 minutes and 5 seconds.
TEST_F(OutlineCellsTest, adjustmentsShowTheirSignAndStretchesTheirHours)
{
    struct Case {
        double seconds;
        bool adjustment;
        QString expected;
    };
    const std::vector<Case> cases{{-600, true, "- 00:10:00"}, {600, true, "+ 00:10:00"}, {0, true, "+ 00:00:00"},
                                  {3725, false, "01:02:05"}, {-3725, true, "- 01:02:05"}};
    for (const auto& c : cases) {
        std::shared_ptr<JobTimingItem> timing;
        write([&] { timing = c.adjustment ? addAdjustment(*m_item, at(10), c.seconds) : addStretch(*m_item, at(10), c.seconds); });
        EXPECT_EQ(TimingItemCell::durationText(*timing, 0), c.expected) << c.seconds;
    }
    MainQueue::drain();
    // The item had m_stretch before the loop, so index 1 is expected to be an adjustment added
    // there.
    auto* adjustment = cellOf<TimingItemCell>(m_item->timingItems().at(1));
    ASSERT_TRUE(adjustment);
    EXPECT_TRUE(adjustment->isAdjustment());
    EXPECT_TRUE(adjustment->endDateText().isEmpty()) << "an adjustment has no end date";
}

TEST_F(OutlineCellsTest, aNoteChangeDoesNotRefreshTheTimingCell)
{
    auto* cell = cellOf<TimingItemCell>(m_stretch);
    const QString before = cell->title();
    write([&] { m_stretch->setNote(QStringLiteral("changed")); });
    MainQueue::drain();
    EXPECT_EQ(cell->title(), before);
}

TEST_F(OutlineCellsTest, cellsOfRowsOffScreenAreReleased)
{
    m_controller->show();
    QCoreApplication::processEvents();
    // repaint() paints at once instead of queueing, so cells for the visible rows are bound by the
    // time they are counted.
    view().viewport()->repaint();
    const int bound = view().outlineDelegate()->cells().boundCount();
    EXPECT_GT(bound, 0);
    std::vector<std::shared_ptr<JobItem>> many;
    write([&] {
        for (int i = 0; i < 200; ++i)
            many.push_back(addItem(*m_section));
    });
    MainQueue::drain();
    view().viewport()->repaint();
    view().scrollToBottom();
    // Paints the rows at the bottom, after which cells of rows scrolled away have to be gone. With
    // 200 items added, a count under 60 rules out one cell per row.
    view().viewport()->repaint();
    EXPECT_LT(view().outlineDelegate()->cells().boundCount(), 60) << "only rows on screen and a margin";
}

} // namespace
} // namespace tessary::test
