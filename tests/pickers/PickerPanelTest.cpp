/*
 * Opens the floating pickers over real windows and checks when they close, to whom they report and
 * which keys they receive. The date panel and its picker belong to one controller shared by the
 * whole program, so each test opens them anew and TearDown() closes the panel before the fixture's
 * windows go. Closing is a fade: isFading() shows that it has begun, and finishFade() jumps to its
 * end. Which window counts as the main one comes from MainWindowLookup, and that decides whether
 * an outside click closes a panel.
 */
#include "PickerTestSupport.h"
#include "pickers/DatePickerPanel.h"
#include "pickers/DatePickerPopupView.h"
#include "pickers/DurationPickerPopupView.h"
#include "pickers/DatePickerViewController.h"
#include "pickers/DatePickerWindowController.h"
#include "pickers/DurationPickerPanel.h"
#include "pickers/DurationPickerViewController.h"
#include "pickers/DurationPickerWindowController.h"
#include "pickers/MainWindowLookup.h"
#include <QApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tessary {
namespace {

using test::DateCall;
using test::localDate;

// Runs a fade to its end without waiting.
void finishFade(Panel* panel)
{
    // Without a fade there is nothing to do. Setting the time to the full duration makes Qt apply
    // the final value and stop the animation within the call.
    if (QPropertyAnimation* fade = panel->fadeAnimation())
        fade->setCurrentTime(fade->totalDuration());
}

class PickerPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainWindow.resize(600, 400);
        mainWindow.show();
        otherWindow.resize(300, 200);
        otherWindow.show();
        // The provider captures this fixture, so TearDown() has to remove it before the fixture is
        // destroyed.
        MainWindowLookup::setProvider([this] { return &mainWindow; });
    }
    void TearDown() override
    {
        DatePickerPanel* panel = DatePickerWindowController::shared().window();
        // The shared panel outlasts the test but may be a child of one of its windows, so it is
        // closed while they still exist.
        panel->fadeOut(0);
        finishFade(panel);
        MainWindowLookup::setProvider({});
    }

    DatePickerPanel* datePanel() { return DatePickerWindowController::shared().window(); }
    DatePickerViewController* datePicker() { return DatePickerWindowController::shared().contentViewController(); }

    QWidget mainWindow;
    QWidget otherWindow;
};

TEST_F(PickerPanelTest, OpeningReportsNothingAndCentresThePanelOnThePoint)
{
    test::RecordingDateDelegate opener;
    // The middle of the screen, where the panel fits.
    const QPoint centre = mainWindow.screen()->availableGeometry().center();
    // The point is given in the parent's coordinates, so the global centre of the screen is mapped
    // into the window first.
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 9, 0), &opener,
                   mainWindow.mapFromGlobal(centre));
    DatePickerPanel* panel = datePanel();
    EXPECT_TRUE(opener.calls.empty());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), &mainWindow);
    EXPECT_EQ(panel->windowOpacity(), 1.0);
    // An end equal to the start is still range mode.
    EXPECT_TRUE(datePicker()->showToDate());
    // Centres are rounded to whole pixels, hence the tolerance of one.
    EXPECT_LE(std::abs(panel->geometry().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(panel->geometry().center().y() - centre.y()), 1);

    // The opener heard nothing about the dates loaded on opening; from here on it hears each
    // change.
    datePicker()->nextStartMonthButtonAction();
    EXPECT_EQ(opener.calls, (std::vector<DateCall>{{DateCall::start, localDate(2025, 6, 6, 9, 0)},
                                                   {DateCall::end, localDate(2025, 6, 6, 9, 0)}}));

    // Without an end date the picker is in single-date mode, and its end equals the start.
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(300, 200));
    EXPECT_FALSE(datePicker()->showToDate());
    EXPECT_EQ(datePicker()->endDate(), localDate(2025, 5, 6, 9, 0));
}

TEST_F(PickerPanelTest, PresentingDuringAFadeKeepsThePanelAndSilencesTheFirstOpener)
{
    test::RecordingDateDelegate first;
    test::RecordingDateDelegate second;
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &first, QPointF(100, 100));
    // The second control's click in the main window starts the fade of the open panel.
    QTest::mouseClick(&mainWindow, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_TRUE(datePanel()->isFading());
    // The opener is released when the fade starts, not when it ends, so nothing done during the
    // fade reaches it.
    EXPECT_EQ(datePicker()->delegate(), nullptr);
    showDatePicker(&mainWindow, localDate(2025, 7, 1, 8, 0), std::nullopt, &second, QPointF(400, 300));
    // Opening again cancels the running fade and restores full opacity; otherwise the old fade
    // would go on to hide the new panel.
    EXPECT_FALSE(datePanel()->isFading());
    EXPECT_EQ(datePanel()->windowOpacity(), 1.0);
    EXPECT_TRUE(datePanel()->isVisible());
    datePicker()->startNowButtonAction();
    EXPECT_TRUE(first.calls.empty());
    // The start and the end, both to the second opener only.
    EXPECT_EQ(second.calls.size(), 2u);
}

TEST_F(PickerPanelTest, OutsideClicksCloseOnlyPanelsOfTheMainWindow)
{
    test::RecordingDateDelegate opener;
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    // A click inside the panel keeps it.
    QTest::mouseClick(datePicker()->view(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(datePanel()->isFading());
    // A click with either button, in any other window of the program, counts as outside.
    QTest::mouseClick(&otherWindow, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(datePanel()->isFading());
    finishFade(datePanel());
    EXPECT_FALSE(datePanel()->isVisible());
    // The opacity is restored once the panel is hidden, so it does not reappear transparent.
    EXPECT_EQ(datePanel()->windowOpacity(), 1.0);

    // Opened from another window (a sheet), outside clicks do not find it.
    showDatePicker(&otherWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    // The panel's parent is not the window the provider names, so the click leaves it open.
    QTest::mouseClick(&mainWindow, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(datePanel()->isFading());
    EXPECT_TRUE(datePanel()->isVisible());
}

TEST_F(PickerPanelTest, DeactivationAndFocusElsewhereClose)
{
    test::RecordingDateDelegate opener;
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    // The signal is emitted by hand, so the test does not depend on the desktop really
    // deactivating the program.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(datePanel()->isFading());
    finishFade(datePanel());

    // A panel of another window closes when the keyboard goes to a third window.
    showDatePicker(&otherWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    QWidget third;
    // windowHandle() is null until a widget has a native window, so the third window is shown
    // first.
    third.show();
    emit qApp->focusWindowChanged(third.windowHandle());
    EXPECT_TRUE(datePanel()->isFading());
    finishFade(datePanel());
    showDatePicker(&otherWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    // Focus returning to the panel's own parent is not focus elsewhere.
    emit qApp->focusWindowChanged(otherWindow.windowHandle());
    EXPECT_FALSE(datePanel()->isFading());
}

TEST_F(PickerPanelTest, KeysOfTheParentWindowReachThePicker)
{
    test::RecordingDateDelegate opener;
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 40), std::nullopt, &opener, QPointF(100, 100));
    // The keys are sent to the parent, not to the panel, and still reach the picker.
    QTest::keyClick(&mainWindow, Qt::Key_Tab);
    EXPECT_EQ(datePicker()->currentInputField(), DatePickerViewController::KeyInputField::startHours);
    QTest::keyClick(&mainWindow, Qt::Key_3);
    EXPECT_EQ(datePicker()->startDate(), localDate(2025, 5, 6, 3, 40));
    // The 3 typed before has already been reported as a start and an end; Escape closes the panel
    // without taking them back.
    QTest::keyClick(&mainWindow, Qt::Key_Escape);
    EXPECT_TRUE(datePanel()->isFading());
    // Escape reported nothing and undid nothing.
    EXPECT_EQ(opener.calls.size(), 2u);
    finishFade(datePanel());

    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 40), std::nullopt, &opener, QPointF(100, 100));
    // The keypad's Enter closes the panel as well.
    QTest::keyClick(&mainWindow, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(datePanel()->isFading());
}

TEST_F(PickerPanelTest, ADestroyedOpenerIsNeverCalled)
{
    auto opener = std::make_unique<test::RecordingDateDelegate>();
    showDatePicker(&mainWindow, localDate(2025, 5, 6, 9, 0), std::nullopt, opener.get(), QPointF(100, 100));
    // The opener goes while the panel is still open. The next change must not touch it, yet the
    // picker has to carry on and move its date.
    opener.reset();
    datePicker()->nextStartMonthButtonAction();
    EXPECT_EQ(datePicker()->startDate(), localDate(2025, 6, 6, 9, 0));
}

TEST_F(PickerPanelTest, AWindowClosedUnderTheOpenPanelLeavesAWorkingPicker)
{
    test::RecordingDateDelegate opener;
    auto sheet = std::make_unique<QWidget>();
    sheet->show();
    showDatePicker(sheet.get(), localDate(2025, 5, 6, 9, 0), localDate(2025, 5, 6, 10, 0), &opener, QPointF(50, 50));
    // Qt deletes child widgets with their parent, and the panel was opened as a child of this one.
    // Showing the picker again must give a working panel, so it is fetched afresh below rather
    // than kept in a pointer.
    sheet.reset();
    showDatePicker(&mainWindow, localDate(2025, 8, 1, 9, 0), std::nullopt, &opener, QPointF(100, 100));
    EXPECT_TRUE(datePanel()->isVisible());
    EXPECT_EQ(datePanel()->parentWidget(), &mainWindow);
    datePicker()->nextStartMonthButtonAction();
    EXPECT_EQ(opener.calls.front(), (DateCall{DateCall::start, localDate(2025, 9, 1, 9, 0)}));
}

TEST_F(PickerPanelTest, DoubleClickOnADayClosesAfterReporting)
{
    test::RecordingDateDelegate opener;
    showDatePicker(&mainWindow, localDate(2025, 3, 15, 14, 30), std::nullopt, &opener, QPointF(100, 100));
    CalendarView* calendar = datePicker()->startCalendarView();
    // The expected report shows that this point lies on 2 March 2025, a Sunday. Another first day
    // of the week would shift the columns and put a different day here.
    const QPoint day(14, 30 + 28 + 14);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, day);
    // A single click on a day reports it but leaves the panel open.
    EXPECT_FALSE(datePanel()->isFading());
    // Qt delivers a double-click as press, release, double-click, release. The first pair was sent
    // above, so only the second is built here.
    QMouseEvent second(QEvent::MouseButtonDblClick, day, calendar->mapToGlobal(day), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(calendar, &second);
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, day);
    EXPECT_TRUE(datePanel()->isFading());
    ASSERT_FALSE(opener.calls.empty());
    // The first report already comes from the first click; the day changes and the time of 14:30
    // is kept.
    EXPECT_EQ(opener.calls.front(), (DateCall{DateCall::start, localDate(2025, 3, 2, 14, 30)}));
}

TEST_F(PickerPanelTest, DurationPanelClosesOnReturnAndOutsideClicks)
{
    // A controller of its own rather than a shared one, so the panel's life ends with this test.
    DurationPickerWindowController controller;
    test::RecordingDurationDelegate opener;
    DurationPickerViewController* picker = controller.contentViewController();
    picker->setDuration(3600);
    // Attached after the value is set, because setDuration() would report it.
    picker->setDelegate(&opener);
    controller.showPanel(&mainWindow, QPointF(200, 150));
    DurationPickerPanel* panel = controller.window();
    EXPECT_TRUE(panel->isVisible());
    picker->setCurrentInputField(DurationPickerViewController::KeyInputField::durationHours);
    picker->endKeyInput();
    QTest::keyClick(&mainWindow, Qt::Key_2);
    EXPECT_EQ(opener.calls, std::vector<double>{2 * 3600});
    QTest::keyClick(&mainWindow, Qt::Key_Return);
    EXPECT_TRUE(panel->isFading());
    // Return also drops the selected field, besides closing the panel.
    EXPECT_EQ(picker->currentInputField(), DurationPickerViewController::KeyInputField::none);
    finishFade(panel);
    EXPECT_FALSE(panel->isVisible());

    // The same controller is opened a second time, now to check clicks: one inside keeps the
    // panel, one in the main window closes it.
    controller.showPanel(&mainWindow, QPointF(200, 150));
    QTest::mouseClick(picker->view(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(panel->isFading());
    QTest::mouseClick(&mainWindow, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel->isFading());
    // Ends the fade before the local controller is destroyed.
    finishFade(panel);
}

} // namespace
} // namespace tessary
