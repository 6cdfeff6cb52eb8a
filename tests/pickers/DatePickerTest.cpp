/*
 * Drives one date picker controller and its view through steppers, pop-ups, typed keys and clicks,
 * then checks the dates it holds, the texts it shows and the calls its delegate recorded. open()
 * loads dates with the delegate detached, so the list of calls starts empty, and press() and
 * type() hand key events to the controller and return whether it took them. An accepted change of
 * the start is reported as a start followed by an end, which is why expected counts of calls come
 * in twos. Tests that depend on the time between keys freeze the program-wide Clock and advance it
 * by hand.
 */
#include "PickerTestSupport.h"
#include "model/Preferences.h"
#include "pickers/DatePickerViewController.h"
#include "pickers/DatePickerPopupView.h"
#include "pickers/Stepper.h"
#include "pickers/InputHighlight.h"
#include "controls/Appearance.h"
#include "support/ContrastRatio.h"
#include "platform/Clock.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using Field = DatePickerViewController::KeyInputField;
using test::DateCall;
using test::localDate;

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override { picker.setDelegate(&delegate); }
    // Clock is shared by the whole program, so a time frozen by one test would otherwise leak into
    // the next.
    void TearDown() override { Clock::reset(); }

    // Opens on dates as the presenter does: without reporting.
    void open(Date start, Date end, bool range = true)
    {
        // While no delegate is set, whatever the setters below report goes nowhere.
        picker.setDelegate(nullptr);
        picker.setShowToDate(range);
        picker.setStartDate(start);
        picker.setEndDate(end);
        picker.setDelegate(&delegate);
        // A test may call open() several times; this drops what was recorded since the previous
        // one.
        delegate.calls.clear();
    }

    // The event is handed straight to the controller, without Qt's delivery or keyboard focus, so
    // the view need not be shown.
    bool press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event = test::keyPress(key, text, modifiers);
        return picker.handleKeyEquivalent(&event);
    }
    bool type(QChar character)
    {
        QKeyEvent event = test::typed(character);
        return picker.handleKeyEquivalent(&event);
    }
    QString text(Field field) const { return picker.textField(field)->text(); }
    std::vector<QString> durationTexts() const
    {
        return {text(Field::durationHours), text(Field::durationMinutes), text(Field::durationSeconds)};
    }

    DatePickerViewController picker;
    test::RecordingDateDelegate delegate;
};

// The hour and minute are on the 24-hour clock and the texts are what the fields must show for
// them: 13 and 30 give "1", "30" and "PM".
struct ClockCase {
    int hour;
    int minute;
    const char* hourText;
    const char* minuteText;
    const char* half;
};

TEST_F(DatePickerTest, ShowsTheTwelveHourClockAndTheDayHourInTheStepper)
{
    // Minutes always in two digits: "12 : 00 AM", never "12 : 0 AM".
    for (const ClockCase& c : {ClockCase{0, 5, "12", "05", "AM"}, ClockCase{12, 0, "12", "00", "PM"},
                               ClockCase{13, 30, "1", "30", "PM"}, ClockCase{23, 59, "11", "59", "PM"}}) {
        SCOPED_TRACE(c.hour);
        // The end lies at the last minute of the day, so no case starts after it; in the 23:59
        // case the two are equal.
        open(localDate(2025, 5, 6, c.hour, c.minute), localDate(2025, 5, 6, 23, 59));
        EXPECT_EQ(text(Field::startHours), QLatin1String(c.hourText));
        EXPECT_EQ(text(Field::startMinutes), QLatin1String(c.minuteText));
        EXPECT_EQ(text(Field::startAMPM), QLatin1String(c.half));
        // The stepper counts hours of the day while the field shows the twelve-hour figure: at
        // 13:30 it holds 13 beside a shown 1.
        EXPECT_EQ(picker.startDateView()->hourStepper()->value(), c.hour);
        EXPECT_EQ(picker.startDateView()->minuteStepper()->value(), c.minute);
    }
    // These checks read what the last case of the loop left open, which ended at 23:59.
    EXPECT_EQ(picker.startDateView()->yearField()->text(), QStringLiteral("2025"));
    EXPECT_EQ(picker.startDateView()->monthPopup()->currentText(), QStringLiteral("May"));
    EXPECT_EQ(text(Field::endMinutes), QStringLiteral("59"));
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 10, 7));
    EXPECT_EQ(text(Field::endMinutes), QStringLiteral("07"));
}

TEST_F(DatePickerTest, TheFieldOfTypedEntryShowsItsDigitsReadablyOnTheBoxInBothLooks)
{
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 10, 0));
    DatePickerPopupView* view = picker.view();
    // Selects a field, brings the highlight up to date and returns the field's label, whose text
    // and palette the checks read.
    auto choose = [&](Field field) {
        picker.setCurrentInputField(field);
        picker.updateInputHighlight();
        return picker.textField(field);
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        view->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        InputHighlight* box = picker.inputHighlight();
        ASSERT_TRUE(box);
        // Refreshed after the palette switch, so that the ratios below are taken against a box of
        // the current look.
        box->refreshColor();
        QLabel* chosen = choose(Field::startMinutes);
        // Fatal on failure, because a box lying on another label would make the contrast checks
        // compare unrelated colours.
        ASSERT_EQ(box->field(), chosen);
        EXPECT_EQ(chosen->text(), QStringLiteral("00"));
        EXPECT_GE(test::contrastRatio(chosen->palette().color(QPalette::WindowText), box->color()), 4.5);
        // The field left behind takes the panel's colour again, readable on the panel.
        QLabel* next = choose(Field::startHours);
        EXPECT_EQ(chosen->palette().color(QPalette::WindowText), view->palette().color(QPalette::WindowText));
        EXPECT_GE(test::contrastRatio(chosen->palette().color(QPalette::WindowText), view->palette().color(QPalette::Window)),
                  4.5);
        EXPECT_GE(test::contrastRatio(next->palette().color(QPalette::WindowText), box->color()), 4.5);
        // Deselects, so that the second look does not begin with a field highlighted by the first.
        choose(Field::none);
    }
}

TEST_F(DatePickerTest, StartChangeReportsStartThenTheEndMovedByTheSameInterval)
{
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 11, 0));
    // Called through the calendar's own delegate, which also proves that the picker is wired to
    // its start calendar. The start moves two days, and the two-hour range puts the end at 11:00
    // on the 8th.
    picker.startCalendarView()->delegate()->calendarView(picker.startCalendarView(), localDate(2025, 5, 8, 9, 0));
    EXPECT_EQ(delegate.calls, (std::vector<DateCall>{{DateCall::start, localDate(2025, 5, 8, 9, 0)},
                                                     {DateCall::end, localDate(2025, 5, 8, 11, 0)}}));
    // An end picked before the start is raised to it.
    delegate.calls.clear();
    // 1 May lies before the start on the 8th. The single report carries the raised end, not the
    // date that was picked, and no start is reported because the start did not move.
    picker.calendarView(picker.endCalendarView(), localDate(2025, 5, 1, 11, 0));
    EXPECT_EQ(delegate.calls, (std::vector<DateCall>{{DateCall::end, localDate(2025, 5, 8, 9, 0)}}));
    EXPECT_EQ(durationTexts(), (std::vector<QString>{"0", "0", "0"}));
    // A view that is neither calendar changes nothing.
    CalendarView stranger;
    picker.calendarView(&stranger, localDate(2030, 1, 1));
    EXPECT_EQ(picker.startDate(), localDate(2025, 5, 8, 9, 0));
}

TEST_F(DatePickerTest, StartActionsFollowCalendarArithmetic)
{
    // The AM/PM stepper moves within the same day whichever way it is stepped.
    open(localDate(2025, 5, 6, 12, 15), localDate(2025, 5, 6, 13, 0));
    // 12:15 PM becomes 0:15 of the same day, not of the next, although the step goes up; the
    // second step brings it back.
    picker.startDateView()->ampmStepper()->stepUp();
    EXPECT_EQ(picker.startDate(), localDate(2025, 5, 6, 0, 15));
    // Using a stepper also selects the field it belongs to.
    EXPECT_EQ(picker.currentInputField(), Field::startAMPM);
    picker.startDateView()->ampmStepper()->stepUp();
    EXPECT_EQ(picker.startDate(), localDate(2025, 5, 6, 12, 15));

    // Next month from the last of a 31-day month clamps the day, keeps both times and the range.
    open(localDate(2025, 1, 31, 10, 0), localDate(2025, 1, 31, 12, 30));
    picker.nextStartMonthButtonAction();
    EXPECT_EQ(picker.startDate(), localDate(2025, 2, 28, 10, 0));
    // The range of two and a half hours moves as a whole, so the end follows to the clamped day.
    EXPECT_EQ(picker.endDate(), localDate(2025, 2, 28, 12, 30));
    // Unlike a stepper, the month button leaves no field selected.
    EXPECT_EQ(picker.currentInputField(), Field::none);

    // The year stepper from 29 February gives 28 February.
    open(localDate(2024, 2, 29, 8, 0), localDate(2024, 2, 29, 8, 0));
    picker.startDateView()->yearStepper()->stepUp();
    EXPECT_EQ(picker.startDate(), localDate(2025, 2, 28, 8, 0));

    // The month pop-up keeps the year; choosing the shown month still reports.
    open(localDate(2025, 3, 10, 8, 0), localDate(2025, 3, 10, 8, 0));
    // A programmatic setCurrentIndex() does not emit activated(), the combo box's signal for a
    // user's choice, so the action is called by hand. Index 0 is January.
    picker.startDateView()->monthPopup()->setCurrentIndex(0);
    picker.startMonthPopupAction();
    EXPECT_EQ(picker.startDate(), localDate(2025, 1, 10, 8, 0));
    delegate.calls.clear();
    picker.startMonthPopupAction();
    // The date stays at 10 January, yet the start and the end are both reported again.
    EXPECT_EQ(delegate.calls.size(), 2u);

    // The hour stepper past 23 carries into the next day.
    open(localDate(2025, 3, 10, 23, 0), localDate(2025, 3, 10, 23, 0));
    picker.startDateView()->hourStepper()->stepUp();
    EXPECT_EQ(picker.startDate(), localDate(2025, 3, 11, 0, 0));
    EXPECT_EQ(picker.currentInputField(), Field::startHours);
}

TEST_F(DatePickerTest, EndNowBeforeAFutureStartGivesAnEmptyRange)
{
    // The clock stands almost four weeks before the start, so "now" cannot be used as the end. The
    // end is raised to the start, and the report carries that raised date.
    Clock::setNow(localDate(2025, 5, 6, 9, 0));
    open(localDate(2025, 6, 1, 9, 0), localDate(2025, 6, 1, 10, 0));
    picker.endNowButtonAction();
    EXPECT_EQ(picker.endDate(), picker.startDate());
    EXPECT_EQ(durationTexts(), (std::vector<QString>{"0", "0", "0"}));
    EXPECT_EQ(delegate.calls, (std::vector<DateCall>{{DateCall::end, localDate(2025, 6, 1, 9, 0)}}));
}

TEST_F(DatePickerTest, DurationPartsRoundTheRange)
{
    const Date start = localDate(2025, 5, 6, 9, 0);
    // The range is rounded before it is split: 59.5 s becomes 60 s and shows as one minute, never
    // as 60 in the seconds field.
    open(start, start.addingSeconds(59.5));
    EXPECT_EQ(durationTexts(), (std::vector<QString>{"0", "1", "0"}));
    // 90061 is 25 × 3600 + 60 + 1. Hours are not carried into days, so the first field shows 25.
    open(start, start.addingSeconds(90061));
    EXPECT_EQ(durationTexts(), (std::vector<QString>{"25", "1", "1"}));
}

TEST_F(DatePickerTest, AShownDurationOfManyHoursIsReadInFull)
{
    // Shown for real, because the widths compared below come from the layout.
    picker.view()->show();
    const Date start = localDate(2025, 5, 6, 9, 0);
    // The short number comes first, so the field has to grow after it was laid out for two digits.
    for (const double hours : {12.0, 123456.0}) {
        SCOPED_TRACE(hours);
        open(start, start.addingSeconds(hours * 3600));
        // Lets pending layout requests run before the width is read.
        QApplication::processEvents();
        const QLabel* field = picker.textField(Field::durationHours);
        // contentsRect() leaves out frame and margins, so a text wider than it would be cut off.
        EXPECT_GE(field->contentsRect().width(), field->fontMetrics().horizontalAdvance(field->text()));
    }
    picker.view()->hide();
}

TEST_F(DatePickerTest, DurationSteppersMoveTheEnd)
{
    const Date start = localDate(2025, 5, 6, 9, 0);
    open(start, start.addingSeconds(30));
    // With less than a minute in the range, the step changes nothing: the end stays, the stepper
    // is at 0 again and no call is made. The field is selected all the same.
    picker.durationFields()->minutesStepper()->stepDown();
    EXPECT_EQ(picker.endDate(), start.addingSeconds(30));
    EXPECT_EQ(picker.durationFields()->minutesStepper()->value(), 0);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(picker.currentInputField(), Field::durationMinutes);

    open(start, start.addingSeconds(3600));
    // The minutes field shows 0 here, but the step borrows from the hour: 3600 − 60 = 3540 s,
    // which is 59 minutes.
    picker.durationFields()->minutesStepper()->stepDown();
    EXPECT_EQ(picker.endDate(), start.addingSeconds(59 * 60));
    EXPECT_EQ(durationTexts(), (std::vector<QString>{"0", "59", "0"}));

    // Below zero the end is raised to the start.
    open(start, start.addingSeconds(1800));
    // Half an hour minus one hour would put the end 30 minutes before the start. Unlike the minute
    // step on 30 s above, this one does move the end, down to an empty range.
    picker.durationFields()->hourStepper()->stepDown();
    EXPECT_EQ(picker.endDate(), start);
    EXPECT_EQ(picker.startDate(), start);
}

TEST_F(DatePickerTest, SingleDateModeHidesEndAndDurationButStillReportsTheEnd)
{
    // isVisible() is false for children of a hidden widget, so the view has to be shown before the
    // checks mean anything.
    picker.view()->show();
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 9, 0), false);
    EXPECT_FALSE(picker.endDateView()->isVisible());
    EXPECT_FALSE(picker.durationView()->isVisible());
    picker.nextStartMonthButtonAction();
    // The hidden end still follows the start, so a delegate gets the same pair of calls in both
    // modes.
    EXPECT_EQ(delegate.calls, (std::vector<DateCall>{{DateCall::start, localDate(2025, 6, 6, 9, 0)},
                                                     {DateCall::end, localDate(2025, 6, 6, 9, 0)}}));
    // The same equal dates bring the end and the duration back: visibility follows the mode, not
    // the length of the range.
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 9, 0), true);
    EXPECT_TRUE(picker.endDateView()->isVisible());
    EXPECT_TRUE(picker.durationView()->isVisible());
    picker.view()->hide();
}

TEST_F(DatePickerTest, AdditionsThatDoNotFitLeaveTheDate)
{
    const Date start = localDate(2025, 5, 6, 9, 0);
    open(start, start);
    // The largest 32-bit int as a year: the addition cannot be made, so the date stays and nothing
    // is reported.
    picker.startDateView()->yearStepper()->setValue(2147483647);
    picker.startYearStepperAction();
    EXPECT_EQ(picker.startDate(), start);
    EXPECT_TRUE(delegate.calls.empty());

    // Continued hour digits: 596,524 h still fit, the next digit's step does not and leaves the end.
    Clock::setNow(localDate(2025, 1, 1));
    picker.setCurrentInputField(Field::durationHours);
    // Ends any digit entry still open, so the next digit starts a new number.
    picker.endKeyInput();
    for (QChar digit : QStringLiteral("596524"))
        EXPECT_TRUE(type(digit));
    // It is the step between two numbers that must fit, not the total. From 59,652 h to 596,524 h
    // the step is 536,872 h or 1,932,739,200 s, below the 32-bit limit of 2,147,483,647, while the
    // total of 2,147,486,400 s is above it. One more digit would ask for 5,368,721 h.
    const Date reached = start.addingSeconds(596524.0 * 3600);
    EXPECT_EQ(picker.endDate(), reached);
    delegate.calls.clear();
    // The key is still taken, although it has no effect.
    EXPECT_TRUE(type(QLatin1Char('5')));
    EXPECT_EQ(picker.endDate(), reached);
    EXPECT_TRUE(delegate.calls.empty());
}

// The keys are typed one by one. The expected start is the one after the last key, and the reports
// are summed over all keys.
struct TypedCase {
    Field field;
    Date start;
    const char* keys;
    Date expectedStart;
    size_t reports;
};

TEST_F(DatePickerTest, TypedClockEntry)
{
    // Hour digits keep the half of the day: "12" at 9:40 passes through 1:40 to 0:40, four calls
    // in all, and "0" at 12:15 PM means 12 but still reports. A minute digit moves the shown last
    // digit to the tens place: 30 and "2" give 02, while 37 and "5" would give 75 and come out as
    // 55. A letter for the half already shown is taken without a report.
    const std::vector<TypedCase> cases = {
        {Field::startHours, localDate(2025, 5, 6, 9, 40), "3", localDate(2025, 5, 6, 3, 40), 2},
        {Field::startHours, localDate(2025, 5, 6, 9, 40), "12", localDate(2025, 5, 6, 0, 40), 4},
        {Field::startHours, localDate(2025, 5, 6, 21, 40), "10", localDate(2025, 5, 6, 22, 40), 4},
        {Field::startHours, localDate(2025, 5, 6, 12, 15), "0", localDate(2025, 5, 6, 12, 15), 2},
        {Field::startHours, localDate(2025, 5, 6, 12, 15), "5", localDate(2025, 5, 6, 17, 15), 2},
        {Field::startMinutes, localDate(2025, 5, 6, 10, 37), "5", localDate(2025, 5, 6, 10, 55), 2},
        {Field::startMinutes, localDate(2025, 5, 6, 10, 30), "2", localDate(2025, 5, 6, 10, 2), 2},
        {Field::startMinutes, localDate(2025, 5, 6, 10, 30), "45", localDate(2025, 5, 6, 10, 45), 4},
        {Field::startAMPM, localDate(2025, 5, 6, 9, 0), "p", localDate(2025, 5, 6, 21, 0), 2},
        {Field::startAMPM, localDate(2025, 5, 6, 21, 0), "P", localDate(2025, 5, 6, 21, 0), 0},
        {Field::startAMPM, localDate(2025, 5, 6, 21, 0), "a", localDate(2025, 5, 6, 9, 0), 2},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.keys).toStdString() + " at " + std::to_string(c.start.secondsSince1970()));
        open(c.start, c.start.addingSeconds(3600));
        picker.setCurrentInputField(c.field);
        picker.endKeyInput();
        for (QChar key : QString::fromLatin1(c.keys))
            EXPECT_TRUE(type(key));
        EXPECT_EQ(picker.startDate(), c.expectedStart);
        // Typing in a start field moves the end along, so the range stays one hour.
        EXPECT_EQ(picker.endDate(), c.expectedStart.addingSeconds(3600));
        EXPECT_EQ(delegate.calls.size(), c.reports);
    }
    picker.setCurrentInputField(Field::startAMPM);
    // An x or a digit in the AM/PM field, a digit with no field selected, and Escape are declined
    // rather than swallowed.
    EXPECT_FALSE(type(QLatin1Char('x')));
    EXPECT_FALSE(type(QLatin1Char('1')));
    picker.setCurrentInputField(Field::none);
    EXPECT_FALSE(type(QLatin1Char('1')));
    EXPECT_FALSE(press(Qt::Key_Escape, QStringLiteral("\x1b")));
}

TEST_F(DatePickerTest, TypedDurationDigitsContinueWithinASecond)
{
    Clock::setNow(localDate(2025, 1, 1));
    const Date start = localDate(2025, 5, 6, 9, 0);
    open(start, start.addingSeconds(7200));
    picker.setCurrentInputField(Field::durationHours);
    picker.endKeyInput();
    type(QLatin1Char('1'));
    // Half a second after the 1, the 0 is appended to it: 1 h becomes 10 h.
    Clock::advance(0.5);
    type(QLatin1Char('0'));
    EXPECT_EQ(picker.endDate(), start.addingSeconds(10 * 3600));
    // After a second and a half the number begins anew: the 3 gives 3 h, not 103 h.
    Clock::advance(1.5);
    type(QLatin1Char('3'));
    EXPECT_EQ(picker.endDate(), start.addingSeconds(3 * 3600));
    EXPECT_EQ(picker.startDate(), start);
}

TEST_F(DatePickerTest, ArrowsAndDeleteStepTheSelectedField)
{
    const Date start = localDate(2025, 5, 6, 9, 25);
    open(start, localDate(2025, 5, 6, 11, 0));
    picker.setCurrentInputField(Field::endHours);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(picker.endDate(), localDate(2025, 5, 6, 12, 0));
    EXPECT_EQ(picker.currentInputField(), Field::endHours);
    // Backspace on this clock hour is taken and keeps the field selected, but the hour stays as it
    // is.
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_EQ(picker.endDate(), localDate(2025, 5, 6, 12, 0));
    EXPECT_EQ(picker.currentInputField(), Field::endHours);
    picker.setCurrentInputField(Field::endAMPM);
    // 12:00 to 00:00 of the same day lies before the start: the end is raised to it.
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(picker.endDate(), start);
    picker.setCurrentInputField(Field::startMinutes);
    // Minutes, in contrast, are set to zero: 9:25 becomes 9:00.
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_EQ(picker.startDate(), localDate(2025, 5, 6, 9, 0));
    picker.setCurrentInputField(Field::startHours);
    delegate.calls.clear();
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(delegate.calls.empty());
    picker.setCurrentInputField(Field::none);
    // Without a selected field an arrow is still taken, but it steps nothing.
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(DatePickerTest, TabCyclesStartDurationEndOrStaysWithinTheStart)
{
    const std::vector<Field> range = {Field::startHours,    Field::startMinutes,    Field::startAMPM,
                                      Field::durationHours, Field::durationMinutes, Field::durationSeconds,
                                      Field::endHours,      Field::endMinutes,      Field::endAMPM};
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 10, 0));
    picker.setCurrentInputField(Field::none);
    // One press more than there are fields, so that the last one wraps from the end's AM/PM to the
    // start's hours.
    for (size_t i = 0; i <= range.size(); ++i) {
        EXPECT_TRUE(press(Qt::Key_Tab));
        EXPECT_EQ(picker.currentInputField(), range[i % range.size()]);
    }
    // Begins on the start's hours, so the first step back wraps to the end's AM/PM and the ninth
    // returns to the start's hours, from where Left wraps once more.
    for (size_t i = range.size(); i > 0; --i) {
        EXPECT_TRUE(press(Qt::Key_Backtab, {}, Qt::ShiftModifier));
        EXPECT_EQ(picker.currentInputField(), range[(i - 1) % range.size()]);
    }
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(picker.currentInputField(), Field::endAMPM);

    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 9, 0), false);
    // In single-date mode the cycle skips the hidden duration and end fields.
    picker.setCurrentInputField(Field::startAMPM);
    press(Qt::Key_Tab);
    EXPECT_EQ(picker.currentInputField(), Field::startHours);
    // Tab with Shift counts as a step back too, just like the separate Backtab key used above.
    press(Qt::Key_Tab, {}, Qt::ShiftModifier);
    EXPECT_EQ(picker.currentInputField(), Field::startAMPM);
}

TEST_F(DatePickerTest, ClicksSelectFieldsAndTheHighlightFollows)
{
    open(localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 10, 0));
    DatePickerPopupView* view = picker.view();
    view->show();
    QLabel* minutes = picker.textField(Field::endMinutes);
    QTest::mouseClick(minutes, Qt::LeftButton, {}, minutes->rect().center());
    EXPECT_EQ(picker.currentInputField(), Field::endMinutes);
    EXPECT_TRUE(picker.inputHighlight()->isVisible());
    // The label's rectangle in the view's coordinates, widened by two pixels on each side.
    EXPECT_EQ(picker.inputHighlight()->geometry(),
              QRect(minutes->mapTo(view, QPoint(0, 0)), minutes->size()).adjusted(-2, -2, 2, 2));
    // A point near the corner, away from the fields: clicking there drops the selection.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(picker.currentInputField(), Field::none);
    EXPECT_FALSE(picker.inputHighlight()->isVisible());
    view->hide();
}

TEST_F(DatePickerTest, WeekStartPreferenceReachesBothCalendars)
{
    Preferences::setWeekStartDay(1);
    EXPECT_EQ(picker.startCalendarView()->weekStartDay(), 1);
    EXPECT_EQ(picker.endCalendarView()->weekStartDay(), 1);
    // A day outside the week falls back to 0; it is not wrapped, which would give 5.
    Preferences::setWeekStartDay(12);
    EXPECT_EQ(picker.startCalendarView()->weekStartDay(), 0);
    // The preference outlives this test, so it is set back for the tests that follow.
    Preferences::setWeekStartDay(0);
}

} // namespace
} // namespace tessary
