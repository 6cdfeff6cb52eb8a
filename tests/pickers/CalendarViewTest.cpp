/*
 * Checks the month grid of the date picker: which day its first cell shows, how points map to
 * days, what the mouse reports and how today and the selected day are drawn. Most tests use one
 * geometry, a view of 200 by 198 with a header 30 high above square cells with a side of 28, and
 * work out positions from it. Mouse events go straight to the view, and a recording delegate and a
 * signal spy collect what comes out. The last test covers localized month and weekday names.
 */
#include "PickerTestSupport.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/NamedColors.h"
#include "pickers/CalendarView.h"
#include "pickers/PickerCalendar.h"
#include "platform/CalendarNames.h"
#include "platform/Clock.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using test::localDate;

// Stores the view and the date of a report at the same index. It does not set the date on the
// view, which lets a test see that the view leaves its own date alone.
class RecordingCalendarDelegate : public CalendarViewDelegate {
public:
    void calendarView(CalendarView* view, Date date) override
    {
        views.push_back(view);
        dates.push_back(date);
    }
    std::vector<CalendarView*> views;
    std::vector<Date> dates;
};

// The default size fits the grid exactly: 200 / 7 gives a side of 28, and 30 + 6 * 28 is 198, six
// full rows. No parent is passed, so the returned pointer is the sole owner.
std::unique_ptr<CalendarView> makeCalendar(Date date, int weekStartDay = 0, QSize size = QSize(200, 198))
{
    auto view = std::make_unique<CalendarView>(size, nullptr);
    // The view starts without a calendar and maps no dates until it is given one.
    view->setCal(PickerCalendar());
    view->setDate(date);
    view->setWeekStartDay(weekStartDay);
    return view;
}

// Centre of the cell at a row and column of the grid, in the view.
QPoint cellCentre(int row, int column) { return QPoint(column * 28 + 14, 30 + row * 28 + 14); }

// One row of the table below. Week starts count from 0 for Sunday to 6 for Saturday, and the
// expected date includes the time of day.
struct FirstCellCase {
    int weekStartDay;
    int year;
    int month;
    Date expected;
};

class FirstCellTest : public ::testing::TestWithParam<FirstCellCase> {};

TEST_P(FirstCellTest, StartsOnTheLastWeekStartOnOrBeforeTheFirst)
{
    const FirstCellCase& c = GetParam();
    // The shown date is the 17th at 9:45, so the result has to go back to the start of the month
    // and still keep the time. October 2025 with weeks from Sunday gives 28 September, and with
    // weeks from Saturday 27 September, both at 9:45.
    auto view = makeCalendar(localDate(c.year, c.month, 17, 9, 45), c.weekStartDay);
    // The result may be empty, so it is checked before it is dereferenced.
    ASSERT_TRUE(view->firstCellDate());
    EXPECT_EQ(*view->firstCellDate(), c.expected);
}

// October 2025 begins on a Wednesday, June 2025 on a Sunday, September 2025 on a Monday.
INSTANTIATE_TEST_SUITE_P(
    WeekStarts, FirstCellTest,
    ::testing::Values(FirstCellCase{0, 2025, 10, localDate(2025, 9, 28, 9, 45)},
                      FirstCellCase{0, 2025, 6, localDate(2025, 6, 1, 9, 45)},
                      FirstCellCase{1, 2025, 6, localDate(2025, 5, 26, 9, 45)},
                      FirstCellCase{1, 2025, 9, localDate(2025, 9, 1, 9, 45)},
                      FirstCellCase{6, 2025, 10, localDate(2025, 9, 27, 9, 45)},
                      // Out of range reads as Sunday.
                      FirstCellCase{9, 2025, 10, localDate(2025, 9, 28, 9, 45)},
                      FirstCellCase{-1, 2025, 10, localDate(2025, 9, 28, 9, 45)}));

TEST(CalendarViewTest, RowsFollowTheHeightInCellsOfAWidthSeventh)
{
    auto view = makeCalendar(localDate(2025, 3, 15));
    EXPECT_EQ(view->sideLength(), 28);
    // Tops start below the header at 30 and go on in steps of 28 while they lie inside the height.
    // At 198 the next top would be 198 itself and is left out; at 199 one pixel of a seventh row
    // is enough to add it.
    EXPECT_EQ(CalendarView::rowTops(198, 28), (QList<int>{30, 58, 86, 114, 142, 170}));
    EXPECT_EQ(CalendarView::rowTops(199, 28), (QList<int>{30, 58, 86, 114, 142, 170, 198}));
    // A side of 0 could not advance from row to row, so it yields no rows.
    EXPECT_TRUE(CalendarView::rowTops(198, 0).isEmpty());
}

TEST(CalendarViewTest, PointsMapToCellsCarryingTheShownTimeOfDay)
{
    // 1 March 2025 is a Saturday: the grid starts on Sunday 23 February.
    auto view = makeCalendar(localDate(2025, 3, 15, 14, 30));
    // Row 1, column 0 is 7 days after 23 February, hence 2 March.
    EXPECT_EQ(view->dateAt(cellCentre(1, 0)), localDate(2025, 3, 2, 14, 30));
    // Row 5, column 4 is 5 * 7 + 4 = 39 days after 23 February, which runs past the end of March
    // to 3 April.
    EXPECT_EQ(view->dateAt(cellCentre(5, 4)), localDate(2025, 4, 3, 14, 30));
    // Below the drawn rows the arithmetic goes on.
    EXPECT_EQ(view->dateAt(QPointF(14, 30 + 6 * 28 + 14)), localDate(2025, 4, 6, 14, 30));
    // The edges: y = 30 still counts as header, and x has to lie from 0 to below the width. At 199
    // a point is past the seven columns, which end at 196, but it still maps to a date.
    EXPECT_FALSE(view->dateAt(QPointF(14, 30)));
    EXPECT_FALSE(view->dateAt(QPointF(-1, 100)));
    EXPECT_FALSE(view->dateAt(QPointF(200, 100)));
    EXPECT_TRUE(view->dateAt(QPointF(199, 100)));
}

TEST(CalendarViewTest, WithoutCellsOrCalendarNoPointMaps)
{
    CalendarView narrow;
    // A width of 6 divided by 7 gives a side of 0, by which a point could not be divided into
    // columns.
    narrow.resize(6, 198);
    narrow.setCal(PickerCalendar());
    EXPECT_EQ(narrow.sideLength(), 0);
    EXPECT_FALSE(narrow.dateAt(QPointF(3, 100)));

    CalendarView noCalendar(QSize(200, 198), nullptr);
    EXPECT_FALSE(noCalendar.firstCellDate());
    EXPECT_FALSE(noCalendar.dateAt(QPointF(14, 100)));
    QImage image(200, 198, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Neither image content is compared; the two calls show that drawing returns normally without
    // cells and without a calendar.
    narrow.draw(painter);
    noCalendar.draw(painter);
}

TEST(CalendarViewTest, OnlyTheReleaseOverADayReports)
{
    auto view = makeCalendar(localDate(2025, 3, 15, 14, 30));
    RecordingCalendarDelegate delegate;
    view->setDelegate(&delegate);
    QSignalSpy resign(view.get(), &CalendarView::resignKeyRequested);

    // The press falls on 12 March and the release on 2 March. The release decides, so 12 March
    // must not be reported.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, cellCentre(2, 3));
    EXPECT_TRUE(delegate.dates.empty());
    // A move event names no button as its cause; the held left button is passed in the state of
    // the buttons instead.
    QMouseEvent drag(QEvent::MouseMove, cellCentre(1, 0), view->mapToGlobal(cellCentre(1, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &drag);
    EXPECT_EQ(view->mouseDate(), localDate(2025, 3, 2, 14, 30));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, cellCentre(1, 0));
    // The day under the mouse is known only during the press and is cleared by the release.
    EXPECT_FALSE(view->mouseDate());
    ASSERT_EQ(delegate.dates.size(), 1u);
    EXPECT_EQ(delegate.dates[0], localDate(2025, 3, 2, 14, 30));
    EXPECT_EQ(delegate.views[0], view.get());
    EXPECT_EQ(resign.count(), 0);

    // A height of 20 lies in the header, where there is no day, so the number of reports stays at
    // 1.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(delegate.dates.size(), 1u);
    // The date stays the owner's to change.
    EXPECT_EQ(view->date(), localDate(2025, 3, 15, 14, 30));
}

TEST(CalendarViewTest, DoubleClickReportsThenAsksToResign)
{
    auto view = makeCalendar(localDate(2025, 3, 15, 14, 30));
    RecordingCalendarDelegate delegate;
    view->setDelegate(&delegate);
    QSignalSpy resign(view.get(), &CalendarView::resignKeyRequested);
    // As the window system delivers it: press, release, double-click press, release.
    const QPoint point = cellCentre(2, 1);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, point);
    EXPECT_EQ(resign.count(), 0);
    // Built by hand to send just the second press of the pair; the first press and release came
    // from mouseClick above.
    QMouseEvent second(QEvent::MouseButtonDblClick, point, view->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(view.get(), &second);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, point);
    // Both releases report the day. Row 2, column 1 is 15 days after 23 February, 10 March. The
    // signal comes once, for the double click, and not for the single click before it.
    ASSERT_EQ(delegate.dates.size(), 2u);
    EXPECT_EQ(delegate.dates.back(), localDate(2025, 3, 10, 14, 30));
    EXPECT_EQ(resign.count(), 1);
}

// True as soon as one nearly opaque pixel in the area differs from the color by less than 24 in
// red, green and blue. The margin lets slightly blended pixels of text count. The area has to lie
// inside the image; QRect's bottom and right are its last row and column, hence the inclusive
// loops.
bool hasColorNear(const QImage& image, QRect area, QColor color)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 24 && std::abs(pixel.green() - color.green()) < 24
                && std::abs(pixel.blue() - color.blue()) < 24 && pixel.alpha() > 200)
                return true;
        }
    }
    return false;
}

TEST(CalendarViewTest, TodayInAnotherMonthIsDrawnInTheAccent)
{
    // Today is 2 April; March 2025's grid ends with 30 March to 5 April in its sixth row.
    Clock::setNow(localDate(2025, 4, 2, 8, 0));
    auto view = makeCalendar(localDate(2025, 3, 15, 14, 30));
    QImage image(200, 198, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        view->draw(painter);
    }
    // There is no fixture here to reset the clock. It happens after drawing, which has to see 2
    // April as today.
    Clock::reset();
    // The expected colors are taken for the same light or dark appearance as the view's palette.
    const bool dark = Appearance::isDark(view->palette());
    const QColor accent = AppColors::selectionAccentColor(dark);
    // 2 April is 38 days after 23 February, so row 5, column 3. The next cell, 3 April, is in the
    // same foreign month and must not show the accent.
    const QRect today(3 * 28, 30 + 5 * 28, 28, 28);
    const QRect otherDay(4 * 28, 30 + 5 * 28, 28, 28);
    EXPECT_TRUE(hasColorNear(image, today, accent));
    EXPECT_FALSE(hasColorNear(image, otherDay, accent));
    // The selected day sits on its filled square.
    const QRect selected(6 * 28, 30 + 2 * 28, 28, 28);
    EXPECT_TRUE(hasColorNear(image, selected, NamedColors::color(QStringLiteral("calendarSelectionColor"), dark).value()));
}

TEST(CalendarNamesTest, GermanMonthAndDayNames)
{
    // Months are indexed from 0 for January, and the weekdays below from 0 for Sunday to 6 for
    // Saturday, whatever day the locale's week begins on.
    const QStringList months = CalendarNames::monthNames(QStringLiteral("de_DE"));
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months[0], QStringLiteral("Januar"));
    EXPECT_EQ(months[2], QStringLiteral("M\u00e4rz"));
    const QStringList days = CalendarNames::shortWeekdayNames(QStringLiteral("de_DE"));
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days[0], QStringLiteral("So."));
    EXPECT_EQ(days[1], QStringLiteral("Mo."));
    EXPECT_EQ(CalendarNames::shortWeekdayNames(QStringLiteral("en_US"))[6], QStringLiteral("Sat"));
}

} // namespace
} // namespace tessary
