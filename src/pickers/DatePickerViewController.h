/*
 * Keeps the two dates, the mode and the selected entry field, together with pointers to widgets
 * that may be deleted earlier than the controller. The public actions for start and end pass a
 * Side to shared private methods, so both halves follow the same rules. Whoever sets both dates
 * should set the start first, because setting it also moves the end.
 */
#pragma once
#include "CalendarView.h"
#include "DateGroupView.h"
#include "DatePickerDelegate.h"
#include "DurationFieldsView.h"
#include "GuardedDelegate.h"
#include "InputHighlight.h"
#include "PickerCalendar.h"
#include "PickerPopupView.h"
#include "TypedEntry.h"
#include "platform/UserDefaults.h"
#include <QObject>
#include <QPointer>
#include <cstdint>

class QKeyEvent;
class QLabel;
#include <QToolButton>

namespace tessary {

class DatePickerPopupView;

// The date picker: a start date and time and, in range mode, an end and the duration between
// them, on month calendars. Every setting of a date runs its handler, which refreshes the fields
// and calendars and reports to the delegate; a change of the start moves the end by the same
// interval, and the end never precedes the start.
class DatePickerViewController : public QObject, public CalendarViewDelegate, public PickerViewHooks {
    Q_OBJECT
public:
    // mouseDown counts from 0 up to none, so none has to stay last and the other values must have
    // no gaps. A new field also needs its case in textField, stepperFor, runStepperAction and the
    // two methods that select the next and previous field.
    enum class KeyInputField {
        startHours,
        startMinutes,
        startAMPM,
        endHours,
        endMinutes,
        endAMPM,
        durationHours,
        durationMinutes,
        durationSeconds,
        none
    };

    explicit DatePickerViewController(QObject* parent = nullptr);
    ~DatePickerViewController() override;

    // Made with the controller, and again if a window took it along when it closed.
    DatePickerPopupView* view();

    DatePickerDelegate* delegate() const { return m_delegate.get(); }
    // Null stops the reports while the dates go on working. showDatePicker uses this to load new
    // dates silently.
    void setDelegate(DatePickerDelegate* delegate) { m_delegate = delegate; }
    Date startDate() const { return m_startDate; }
    // Also shifts the end by the same interval, and so leads to a report of both dates.
    void setStartDate(Date date);
    Date endDate() const { return m_endDate; }
    // A date before the start is replaced by the start, and the delegate hears the replaced value.
    void setEndDate(Date date);
    bool showToDate() const { return m_showToDate; }
    // Hides or shows the end and the duration only. The end date itself is kept and goes on
    // following the start.
    void setShowToDate(bool show);
    bool durationVisible() const { return m_durationVisible; }
    bool endDateVisible() const { return m_endDateVisible; }
    const PickerCalendar& cal() const { return m_cal; }

    KeyInputField currentInputField() const { return m_currentInputField; }
    // Stores the field and nothing more. The highlight follows with updateInputHighlight(), or
    // with endKeyInput(), which also ends the typing of a number.
    void setCurrentInputField(KeyInputField field) { m_currentInputField = field; }
    void endKeyInput();
    void updateInputHighlight();
    // Reads the duration from the two dates; it changes neither of them.
    void updateDurationFields();
    bool handleKeyEquivalent(QKeyEvent* event);
    bool isInputTimerOpen() const { return m_inputTimer.isOpen(); }

    void calendarView(CalendarView* view, Date date) override;
    void mouseDown(QPointF point) override;
    void viewWillAppear() override;
    void viewDidLayout() override;

    void closeWindowButtonAction();
    // These forwarders reach the same private methods that loadView connects to the widgets, so
    // calling one acts like using the widget. The stepper and popup actions read the widget's
    // value, which therefore has to be set before the call.
    void previousStartMonthButtonAction() { monthButtonAction(Side::start, -1); }
    void nextStartMonthButtonAction() { monthButtonAction(Side::start, 1); }
    void startNowButtonAction() { nowButtonAction(Side::start); }
    void startMonthPopupAction() { monthPopupAction(Side::start); }
    void startYearStepperAction() { yearStepperAction(Side::start); }
    void startHourStepperAction() { hourStepperAction(Side::start); }
    void startMinuteStepperAction() { minuteStepperAction(Side::start); }
    void startAMPMStepperAction() { ampmStepperAction(Side::start); }
    void previousEndMonthButtonAction() { monthButtonAction(Side::end, -1); }
    void nextEndMonthButtonAction() { monthButtonAction(Side::end, 1); }
    void endNowButtonAction() { nowButtonAction(Side::end); }
    void endMonthPopupAction() { monthPopupAction(Side::end); }
    void endYearStepperAction() { yearStepperAction(Side::end); }
    void endHourStepperAction() { hourStepperAction(Side::end); }
    void endMinuteStepperAction() { minuteStepperAction(Side::end); }
    void endAMPMStepperAction() { ampmStepperAction(Side::end); }
    void durationHoursStepperAction();
    void durationMinutesStepperAction();
    void durationSecondsStepperAction();

    DateGroupView* startDateView() const { return m_startGroup; }
    DateGroupView* endDateView() const { return m_endGroup; }
    QWidget* durationView() const { return m_durationView; }
    DurationFieldsView* durationFields() const { return m_durationFields; }
    CalendarView* startCalendarView() const;
    CalendarView* endCalendarView() const;
    QToolButton* closeButton() const { return m_closeButton; }
    InputHighlight* inputHighlight() const { return m_highlight; }
    // The text field that stands for a value of KeyInputField; none for none.
    QLabel* textField(KeyInputField field) const;

private:
    enum class Side { start, end };

    void loadView();
    void startDateChanged(Date previous);
    void endDateChanged();
    void applyShowToDate();
    void setDate(Side side, Date date);
    // Gives a copy, so a caller can go on computing with the old date while a new one is set.
    Date dateOf(Side side) const { return side == Side::start ? m_startDate : m_endDate; }
    DateGroupView* group(Side side) const { return side == Side::start ? m_startGroup : m_endGroup; }
    // Sets the date when the addition gives one, then selects the field and ends typed entry.
    void addToDate(Side side, PickerCalendar::Unit unit, int64_t amount, KeyInputField selected);
    void monthButtonAction(Side side, int months);
    void nowButtonAction(Side side);
    void monthPopupAction(Side side);
    void yearStepperAction(Side side);
    void hourStepperAction(Side side);
    void minuteStepperAction(Side side);
    void ampmStepperAction(Side side);
    void selectField(KeyInputField field);
    void finishAction(KeyInputField selected);

    void selectNextInputField();
    void selectPreviousInputField();
    void incrementCurrentField();
    void decrementCurrentField();
    void clearCurrentField();
    void stepCurrentField(int delta);
    void runStepperAction(KeyInputField field);
    Stepper* stepperFor(KeyInputField field) const;
    void restartInputTimer() { m_inputTimer.restart(); }
    bool typeHour(Side side, int digit);
    bool typeMinute(Side side, int digit);
    bool typeHalfOfDay(Side side, QChar character);
    bool typeDurationPart(KeyInputField field, int digit);

    // Hours have no upper limit, as there is no part for days. Minutes and seconds run from 0 to
    // 59 as long as the end is not before the start.
    struct DurationParts {
        int64_t hours = 0;
        int64_t minutes = 0;
        int64_t seconds = 0;
    };
    DurationParts durationParts() const;

    GuardedDelegate<DatePickerDelegate> m_delegate;
    KeyInputField m_currentInputField = KeyInputField::none;
    // Both flags follow m_showToDate in applyShowToDate and decide which fields the next and
    // previous keys skip.
    bool m_durationVisible = true;
    bool m_endDateVisible = true;
    PickerCalendar m_cal;
    // Has to stay declared before m_endDate, which the constructor initializes from it; members
    // are initialized in the order of their declaration.
    Date m_startDate;
    Date m_endDate;
    UserDefaults::Observation m_weekStartDayObserverToken;
    bool m_showToDate = true;
    // While it is open, another duration digit continues the number being typed.
    OneSecondWindow m_inputTimer;

    // Qt deletes the widgets with their window, and a QPointer then turns null by itself. The null
    // checks in the methods and the rebuilding in view() depend on that.
    QPointer<DatePickerPopupView> m_view;
    QPointer<DateGroupView> m_startGroup;
    QPointer<DateGroupView> m_endGroup;
    QPointer<QWidget> m_durationView;
    QPointer<DurationFieldsView> m_durationFields;
    QPointer<InputHighlight> m_highlight;
    QPointer<QToolButton> m_closeButton;
};

} // namespace tessary
