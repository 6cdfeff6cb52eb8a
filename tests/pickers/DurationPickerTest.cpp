/*
 * Checks the picker for a signed duration in seconds: the value it stores, the three texts and the
 * minus sign it shows, and the values it reports. open() loads a value silently, selects a field
 * and ends any digit entry, so a test starts from a known field and an empty list of calls. Keys
 * go straight to the controller, except for one that is sent through a window. The clock is frozen
 * unless a test advances it, because both continued digits and the minus key depend on the time
 * since an earlier key.
 */
#include "PickerTestSupport.h"
#include "pickers/DurationPickerPanel.h"
#include "pickers/DurationPickerPopupView.h"
#include "pickers/DurationPickerViewController.h"
#include "pickers/DurationPickerWindowController.h"
#include "pickers/Stepper.h"
#include "platform/Clock.h"
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using Field = DurationPickerViewController::KeyInputField;

class DurationPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setNow(test::localDate(2025, 1, 1));
        // The result is dropped; the call makes sure the view exists before a test reads its
        // labels.
        picker.view();
    }
    void TearDown() override { Clock::reset(); }

    void open(double seconds, Field field = Field::none)
    {
        // setDuration() reports each write, so the delegate is attached only after the value is
        // in.
        picker.setDelegate(nullptr);
        picker.setDuration(seconds);
        picker.setDelegate(&delegate);
        delegate.calls.clear();
        picker.setCurrentInputField(field);
        picker.endKeyInput();
    }
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event = test::keyPress(key, {}, modifiers);
        return picker.handleKeyEquivalent(&event);
    }
    bool type(QChar character)
    {
        QKeyEvent event = test::typed(character);
        return picker.handleKeyEquivalent(&event);
    }
    void typeAll(const QString& keys)
    {
        for (QChar key : keys)
            EXPECT_TRUE(type(key));
    }
    std::vector<QString> shown() const
    {
        return {picker.durationHoursTextField()->text(), picker.durationMinutesTextField()->text(),
                picker.durationSecondsTextField()->text()};
    }

    DurationPickerViewController picker;
    test::RecordingDurationDelegate delegate;
};

TEST_F(DurationPickerTest, WritesAreClampedShownAndReported)
{
    picker.setDelegate(&delegate);
    // The parts are expected without a sign, which has a label of its own.
    struct Case {
        double written;
        double stored;
        std::vector<QString> parts;
        bool negative;
    };
    // The limit is 9999 × 3600 = 35,996,400 s in both directions. For 3599.9 the parts are cut,
    // not rounded, to 59:59, while the stored value keeps its fraction.
    for (const Case& c : {Case{36000000, 35996400, {"9999", "0", "0"}, false},
                          Case{-40000000, -35996400, {"9999", "0", "0"}, true},
                          Case{-5400, -5400, {"1", "30", "0"}, true}, Case{0, 0, {"0", "0", "0"}, false},
                          Case{3599.9, 3599.9, {"0", "59", "59"}, false}}) {
        SCOPED_TRACE(c.written);
        delegate.calls.clear();
        picker.setDuration(c.written);
        EXPECT_EQ(picker.duration(), c.stored);
        // One report for each write, carrying the clamped value rather than the one passed in.
        EXPECT_EQ(delegate.calls, std::vector<double>{c.stored});
        EXPECT_EQ(shown(), c.parts);
        // The view is never shown here, so isVisible() would be false throughout; isVisibleTo()
        // tells whether the label would appear along with the view.
        EXPECT_EQ(picker.negativeIndicatorTextField()->isVisibleTo(picker.view()), c.negative);
    }
    // NaN compares false with both limits, so a plain range check would let it through. It is
    // stored as 0, not left at the previous 3599.9.
    picker.setDuration(std::nan(""));
    EXPECT_EQ(picker.duration(), 0);
}

TEST_F(DurationPickerTest, HourDigitsContinueWithinASecond)
{
    open(25 * 60 + 10, Field::durationHours);
    // The hours go through 1, 12 and 123 while the 25 minutes and 10 seconds stay.
    typeAll(QStringLiteral("123"));
    EXPECT_EQ(picker.duration(), 123 * 3600 + 25 * 60 + 10);

    open(0, Field::durationHours);
    type(QLatin1Char('1'));
    Clock::advance(1.2);
    type(QLatin1Char('2'));
    EXPECT_EQ(picker.duration(), 2 * 3600);
}

TEST_F(DurationPickerTest, MinuteAndSecondDigitsRollIntoTwoPlaces)
{
    struct Case {
        const char* keys;
        double minutes;
    };
    // Each digit moves the previous one to the tens place and drops what was there: "301" goes 3,
    // 30, 01. A 7 in the tens place comes out as 5, so "75" gives 55.
    for (const Case& c : {Case{"75", 55}, Case{"30", 30}, Case{"301", 1}, Case{"9", 9}}) {
        SCOPED_TRACE(c.keys);
        open(3600, Field::durationMinutes);
        typeAll(QString::fromLatin1(c.keys));
        EXPECT_EQ(picker.duration(), 3600 + c.minutes * 60);
    }
    open(-7200, Field::durationSeconds);
    typeAll(QStringLiteral("42"));
    // Digits set the size of the part and keep the sign: −7200 becomes −7242, not −7158.
    EXPECT_EQ(picker.duration(), -(7200 + 42));
}

TEST_F(DurationPickerTest, MinusKeyOpensAWindowForHourDigits)
{
    // On zero, the digit after the minus is heard positive, then negative.
    open(0, Field::durationHours);
    // Zero has no sign to flip, so the minus is remembered for a moment and applied after the next
    // digit. That is why two values are reported.
    type(QLatin1Char('-'));
    type(QLatin1Char('5'));
    EXPECT_EQ(picker.duration(), -5 * 3600);
    EXPECT_EQ(delegate.calls, (std::vector<double>{5 * 3600, -5 * 3600}));

    open(0, Field::durationHours);
    type(QLatin1Char('-'));
    // After 1.1 s the minus is forgotten and the 5 stays positive.
    Clock::advance(1.1);
    type(QLatin1Char('5'));
    EXPECT_EQ(picker.duration(), 5 * 3600);

    // Digits 0.4 s apart stay inside the minus window; 0.8 s apart the second falls outside it.
    for (const auto& [step, expected] : {std::pair{0.4, -12.0 * 3600}, std::pair{0.8, 12.0 * 3600}}) {
        SCOPED_TRACE(step);
        open(2 * 3600, Field::durationHours);
        type(QLatin1Char('-'));
        EXPECT_EQ(picker.duration(), -2 * 3600);
        // The minus window runs from the minus key, not from the latest digit. At steps of 0.8 s
        // the 2 comes 1.6 s after the minus but only 0.8 s after the 1, so it still continues the
        // number to 12 while the sign is lost.
        Clock::advance(step);
        type(QLatin1Char('1'));
        Clock::advance(step);
        type(QLatin1Char('2'));
        EXPECT_EQ(picker.duration(), expected);
    }

    open(-2 * 3600, Field::none);
    // The sign keys work without a selected field. A plus on a positive value is taken but changes
    // and reports nothing.
    EXPECT_TRUE(type(QLatin1Char('+')));
    EXPECT_EQ(picker.duration(), 2 * 3600);
    delegate.calls.clear();
    EXPECT_TRUE(type(QLatin1Char('+')));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_FALSE(type(QLatin1Char('7')));
    EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(DurationPickerTest, SteppersMoveTheSignedValue)
{
    open(3600);
    picker.durationMinutesStepper()->stepDown();
    EXPECT_EQ(picker.duration(), 59 * 60);
    EXPECT_EQ(picker.currentInputField(), Field::durationMinutes);

    open(30);
    // Less than a minute is left, so the step has no effect and the stepper is at 0 again.
    picker.durationMinutesStepper()->stepDown();
    EXPECT_EQ(picker.duration(), 30);
    EXPECT_EQ(picker.durationMinutesStepper()->value(), 0);
    EXPECT_TRUE(delegate.calls.empty());

    open(-2 * 3600, Field::durationHours);
    // Up adds to the signed value, so the hours shown go from 2 down to 1.
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(picker.duration(), -3600);

    open(3600 + 25 * 60 + 10, Field::durationMinutes);
    // Backspace clears only the selected part: 1:25:10 becomes 1:00:10, and below, on the hours,
    // 0:25:10.
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_EQ(picker.duration(), 3600 + 10);
    open(3600 + 25 * 60 + 10, Field::durationHours);
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_EQ(picker.duration(), 25 * 60 + 10);

    open(100, Field::none);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(picker.duration(), 100);
}

TEST_F(DurationPickerTest, TabAndArrowsCycleTheThreeFields)
{
    open(0, Field::none);
    press(Qt::Key_Tab);
    EXPECT_EQ(picker.currentInputField(), Field::durationHours);
    open(0, Field::durationSeconds);
    press(Qt::Key_Tab);
    EXPECT_EQ(picker.currentInputField(), Field::durationHours);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(picker.currentInputField(), Field::durationSeconds);
    press(Qt::Key_Left);
    EXPECT_EQ(picker.currentInputField(), Field::durationMinutes);
    press(Qt::Key_Right);
    EXPECT_EQ(picker.currentInputField(), Field::durationSeconds);
    open(0, Field::none);
    // Stepping back with nothing selected enters at the last field, as Tab enters at the first.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(picker.currentInputField(), Field::durationSeconds);
}

TEST_F(DurationPickerTest, TheHighlightStaysOnItsFieldWhenTheSignOrMoreDigitsMoveIt)
{
    picker.view()->show();
    open(0, Field::durationHours);
    // Maps the label into the view anew on each call, since the layout may have moved it. The box
    // may reach beyond the label, hence contains() rather than equality.
    const auto covers = [this] {
        const QLabel* field = picker.durationHoursTextField();
        const QRect bounds(field->mapTo(picker.view(), QPoint(0, 0)), field->size());
        return picker.inputHighlight()->geometry().contains(bounds);
    };
    typeAll(QStringLiteral("1-"));
    // The sign and the added digits move the label only once the layout has run.
    QApplication::processEvents();
    ASSERT_TRUE(picker.negativeIndicatorTextField()->isVisible());
    EXPECT_TRUE(covers());
    typeAll(QStringLiteral("2345"));
    QApplication::processEvents();
    EXPECT_TRUE(covers());
    picker.view()->hide();
}

TEST_F(DurationPickerTest, ReturnInAPlainWindowOnlyClearsTheHighlight)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(picker.view());
    window.show();
    open(3600, Field::durationMinutes);
    EXPECT_TRUE(picker.inputHighlight()->isVisible());
    // The view sits in an ordinary window here, not in a panel, so Return ends the entry and
    // closes nothing.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(picker.currentInputField(), Field::none);
    EXPECT_FALSE(picker.inputHighlight()->isVisible());
    EXPECT_TRUE(window.isVisible());
    // Keys typed in that window reach the picker.
    picker.setCurrentInputField(Field::durationHours);
    // Sent to the window itself, not to the picker's view.
    QTest::keyClick(&window, Qt::Key_4, Qt::NoModifier);
    EXPECT_EQ(picker.duration(), 4 * 3600);
    // The layout made the view a child of the window, which is destroyed before the fixture's
    // picker and would delete the view with it, so the view is taken out first.
    layout->removeWidget(picker.view());
    picker.view()->setParent(nullptr);
}

} // namespace
} // namespace tessary
