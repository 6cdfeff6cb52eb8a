/*
 * Builds the date picker's widgets and turns clicks, steps and typed keys into new start and end
 * dates. The two dates are what counts: the duration is worked out from them, and the fields are
 * redrawn after a change. Input ends in setStartDate or setEndDate, and a new start runs on into
 * setEndDate, so it is followed by a report of the end. Stepper actions read the value their
 * stepper already holds and add its difference from the current date, so a stepper must be set
 * before its action runs. The widgets can be gone while the dates live on, hence the null checks.
 */
#include "DatePickerViewController.h"
#include "DatePickerPanel.h"
#include "DatePickerPopupView.h"
#include "KeyForwarder.h"
#include "PickerTexts.h"
#include "Stepper.h"
#include "model/Preferences.h"
#include "model/UserDefaultsKeys.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessary {

using Field = DatePickerViewController::KeyInputField;
using Unit = PickerCalendar::Unit;

namespace {

QLabel* heading(QLatin1StringView text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Both dates begin at the same moment, so the duration starts at zero.
DatePickerViewController::DatePickerViewController(QObject* parent)
    : QObject(parent)
    , m_startDate(Clock::now())
    , m_endDate(m_startDate)
{
    // The view must exist before the observer is added, because the observer's first run sets the
    // week start on the calendars made here.
    loadView();
    // Also runs once now, so both calendars start on the configured day.
    m_weekStartDayObserverToken = UserDefaults::standard().observe(
        QString(UserDefaultsKeys::weekStartDay), this, true, [this](const UserDefaults::Value&, const UserDefaults::Value&) {
            // The calendars are null while the view is gone. A change made then is not lost,
            // because view() reads the preference again when it builds new ones.
            for (CalendarView* calendar : {startCalendarView(), endCalendarView()}) {
                if (calendar) {
                    calendar->setWeekStartDay(Preferences::weekStartDay());
                    calendar->update();
                }
            }
        });
}

DatePickerViewController::~DatePickerViewController()
{
    // A view that was put into a window belongs to its Qt parent and is deleted with it. Only a
    // view without a parent is deleted here.
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

DatePickerPopupView* DatePickerViewController::view()
{
    // The pointer is null once the view was destroyed along with its window. The new view takes
    // over the current dates and mode in loadView, but the observer does not run again for it, so
    // the week start is set here.
    if (!m_view) {
        loadView();
        for (CalendarView* calendar : {startCalendarView(), endCalendarView()})
            calendar->setWeekStartDay(Preferences::weekStartDay());
    }
    return m_view;
}

CalendarView* DatePickerViewController::startCalendarView() const
{
    return m_startGroup ? m_startGroup->calendar() : nullptr;
}

CalendarView* DatePickerViewController::endCalendarView() const
{
    return m_endGroup ? m_endGroup->calendar() : nullptr;
}

// Makes the widgets below one view that has no parent yet, connects them and fills them from the
// present state. It can run more than once in the controller's life, so it must not assume the
// default dates or mode.
void DatePickerViewController::loadView()
{
    auto* view = new DatePickerPopupView;
    m_view = view;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->addStretch();
    m_closeButton = new QToolButton(view);
    m_closeButton->setText(QStringLiteral("\u00d7"));
    m_closeButton->setToolTip(PickerTexts::close);
    m_closeButton->setAutoRaise(true);
    // The button takes no keyboard focus, so a click on it leaves the focus where it was.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_closeButton);
    layout->addLayout(top);

    auto* groups = new QHBoxLayout;
    groups->setSpacing(16);
    m_startGroup = new DateGroupView(PickerTexts::start, view);
    m_durationView = new QWidget(view);
    auto* durationLayout = new QVBoxLayout(m_durationView);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    durationLayout->addWidget(heading(PickerTexts::duration, m_durationView));
    m_durationFields = new DurationFieldsView(m_durationView, false);
    durationLayout->addWidget(m_durationFields);
    durationLayout->addStretch();
    m_endGroup = new DateGroupView(PickerTexts::end, view);
    groups->addWidget(m_startGroup);
    groups->addWidget(m_durationView);
    groups->addWidget(m_endGroup);
    layout->addLayout(groups);
    m_highlight = new InputHighlight(view);

    const QStringList months = m_cal.monthNames();
    // Both halves are wired by the same code. The lambdas copy side, as the loop variable is gone
    // by the time a signal arrives.
    for (Side side : {Side::start, Side::end}) {
        DateGroupView* shown = group(side);
        shown->setMonthNames(months);
        CalendarView* calendar = shown->calendar();
        calendar->setCal(m_cal);
        // Picks on either calendar arrive in calendarView(), which tells the two apart by their
        // pointers.
        calendar->setDelegate(this);
        // The window is looked up when the signal comes, because the view is put into its panel
        // only after this method has run.
        connect(calendar, &CalendarView::resignKeyRequested, this, [this] {
            if (auto* panel = qobject_cast<PickerPanel*>(m_view->window()))
                panel->resignKey();
        });
        connect(shown->previousMonthButton(), &QToolButton::clicked, this, [this, side] { monthButtonAction(side, -1); });
        connect(shown->nextMonthButton(), &QToolButton::clicked, this, [this, side] { monthButtonAction(side, 1); });
        connect(shown->nowButton(), &QPushButton::clicked, this, [this, side] { nowButtonAction(side); });
        // Qt sends activated only for a choice made by the user, so setting the index from code
        // does not run this action.
        connect(shown->monthPopup(), &QComboBox::activated, this, [this, side] { monthPopupAction(side); });
        connect(shown->yearStepper(), &Stepper::stepped, this, [this, side] { yearStepperAction(side); });
        connect(shown->hourStepper(), &Stepper::stepped, this, [this, side] { hourStepperAction(side); });
        connect(shown->minuteStepper(), &Stepper::stepped, this, [this, side] { minuteStepperAction(side); });
        connect(shown->ampmStepper(), &Stepper::stepped, this, [this, side] { ampmStepperAction(side); });
    }
    connect(m_durationFields->hourStepper(), &Stepper::stepped, this,
            &DatePickerViewController::durationHoursStepperAction);
    connect(m_durationFields->minutesStepper(), &Stepper::stepped, this,
            &DatePickerViewController::durationMinutesStepperAction);
    connect(m_durationFields->secondsStepper(), &Stepper::stepped, this,
            &DatePickerViewController::durationSecondsStepperAction);
    connect(m_closeButton, &QToolButton::clicked, this, &DatePickerViewController::closeWindowButtonAction);

    view->setController(this);
    new KeyForwarder(view, [this](QKeyEvent* event) { return handleKeyEquivalent(event); });

    // Show the dates as they are, without reporting them.
    m_startGroup->showDate(m_cal, m_startDate);
    m_endGroup->showDate(m_cal, m_endDate);
    updateDurationFields();
    // A rebuilt view has to take over the mode, since setShowToDate may have run on an earlier
    // view.
    m_durationView->setVisible(m_showToDate);
    m_endGroup->setVisible(m_showToDate);
}

// Keeps the old start for startDateChanged, which needs the difference to move the end.
void DatePickerViewController::setStartDate(Date date)
{
    const Date previous = m_startDate;
    m_startDate = date;
    startDateChanged(previous);
}

// The stored value may lie before the start for a moment; endDateChanged corrects it before it is
// shown or reported.
void DatePickerViewController::setEndDate(Date date)
{
    m_endDate = date;
    endDateChanged();
}

void DatePickerViewController::setDate(Side side, Date date)
{
    if (side == Side::start)
        setStartDate(date);
    else
        setEndDate(date);
}

// Shows and reports the new start, then moves the end by the same step. With 10:00 to 11:30 and a
// new start of 12:00, the difference is 7200 seconds and the end becomes 13:30. During the start
// report endDate() still gives the old end, as the end moves only afterwards.
void DatePickerViewController::startDateChanged(Date previous)
{
    if (m_startGroup)
        m_startGroup->showDate(m_cal, m_startDate);
    if (DatePickerDelegate* target = m_delegate.get())
        target->datePickerStartDateChanged(m_startDate);
    // The range keeps its length.
    setEndDate(m_endDate.addingSeconds(m_startDate.secondsSince(previous)));
}

void DatePickerViewController::endDateChanged()
{
    // Equal dates are allowed and give a duration of zero. An end of 09:00 with a start of 10:00
    // becomes 10:00, and the fields, the delegate and the duration below all get that raised
    // value.
    if (m_endDate < m_startDate)
        m_endDate = m_startDate;
    if (m_endGroup)
        m_endGroup->showDate(m_cal, m_endDate);
    if (DatePickerDelegate* target = m_delegate.get())
        target->datePickerEndDateChanged(m_endDate);
    updateDurationFields();
}

// Splits the range into hours, minutes and seconds without turning hours into days: 93784 seconds
// give 26 hours, 3 minutes and 4 seconds.
DatePickerViewController::DurationParts DatePickerViewController::durationParts() const
{
    // Dates can differ by fractions of a second. Rounding the whole range first lets it carry:
    // 59.6 seconds become 60 and give 1 minute 0 seconds.
    const double range = std::round(m_endDate.secondsSince(m_startDate));
    // Converting an infinite or NaN value to an integer is undefined in C++, so such a range
    // counts as zero.
    const auto whole = std::isfinite(range) ? static_cast<int64_t>(range) : 0;
    return {whole / 3600, (whole / 60) % 60, whole % 60};
}

void DatePickerViewController::updateDurationFields()
{
    // Dates can be set while the view is gone, and then there is nothing to refresh.
    if (!m_durationFields)
        return;
    const DurationParts parts = durationParts();
    m_durationFields->showParts(parts.hours, static_cast<int>(parts.minutes), static_cast<int>(parts.seconds));
    // Lays the fields out at once instead of waiting for Qt's next layout event.
    if (QLayout* layout = m_durationView->layout())
        layout->activate();
}

void DatePickerViewController::setShowToDate(bool show)
{
    m_showToDate = show;
    applyShowToDate();
}

void DatePickerViewController::applyShowToDate()
{
    // The flags are set before the check for a view, because the order of the fields under the
    // next and previous keys depends on them.
    m_durationVisible = m_showToDate;
    m_endDateVisible = m_showToDate;
    if (!m_view)
        return;
    m_durationView->setVisible(m_showToDate);
    m_endGroup->setVisible(m_showToDate);
    if (QLayout* layout = m_view->layout())
        layout->activate();
    // QWidget::window() returns the view itself when it has no parent window. Inside a panel the
    // panel has to be resized, as it would otherwise keep the size of the former mode.
    QWidget* window = m_view->window();
    if (window != m_view.data())
        window->adjustSize();
    else
        m_view->adjustSize();
}

QLabel* DatePickerViewController::textField(KeyInputField field) const
{
    // The result is also null for a real field while the view is gone.
    switch (field) {
    case Field::startHours: return m_startGroup ? m_startGroup->hourField() : nullptr;
    case Field::startMinutes: return m_startGroup ? m_startGroup->minuteField() : nullptr;
    case Field::startAMPM: return m_startGroup ? m_startGroup->ampmField() : nullptr;
    case Field::endHours: return m_endGroup ? m_endGroup->hourField() : nullptr;
    case Field::endMinutes: return m_endGroup ? m_endGroup->minuteField() : nullptr;
    case Field::endAMPM: return m_endGroup ? m_endGroup->ampmField() : nullptr;
    case Field::durationHours: return m_durationFields ? m_durationFields->hoursField() : nullptr;
    case Field::durationMinutes: return m_durationFields ? m_durationFields->minutesField() : nullptr;
    case Field::durationSeconds: return m_durationFields ? m_durationFields->secondsField() : nullptr;
    case Field::none: break;
    }
    return nullptr;
}

// The AM/PM fields give null although their groups do have a stepper. stepCurrentField relies on
// this to leave that stepper's value alone and go straight to the action.
Stepper* DatePickerViewController::stepperFor(KeyInputField field) const
{
    switch (field) {
    case Field::startHours: return m_startGroup ? m_startGroup->hourStepper() : nullptr;
    case Field::startMinutes: return m_startGroup ? m_startGroup->minuteStepper() : nullptr;
    case Field::endHours: return m_endGroup ? m_endGroup->hourStepper() : nullptr;
    case Field::endMinutes: return m_endGroup ? m_endGroup->minuteStepper() : nullptr;
    case Field::durationHours: return m_durationFields ? m_durationFields->hourStepper() : nullptr;
    case Field::durationMinutes: return m_durationFields ? m_durationFields->minutesStepper() : nullptr;
    case Field::durationSeconds: return m_durationFields ? m_durationFields->secondsStepper() : nullptr;
    default: break;
    }
    return nullptr;
}

void DatePickerViewController::updateInputHighlight()
{
    if (m_highlight)
        m_highlight->showOn(textField(m_currentInputField));
}

// Ends the typing of a number, so that the next duration digit starts a new one instead of
// continuing the last.
void DatePickerViewController::endKeyInput()
{
    updateInputHighlight();
    m_inputTimer.end();
}

// Common end of the button, stepper and field selection paths. The type methods do not come
// through here, so the field stays selected for the next key.
void DatePickerViewController::finishAction(KeyInputField selected)
{
    // Set first, because updateInputHighlight reads it to find the field to mark.
    m_currentInputField = selected;
    endKeyInput();
}

void DatePickerViewController::addToDate(Side side, Unit unit, int64_t amount, KeyInputField selected)
{
    // The amount is a difference, not a target value. When the calendar gives no date, only the
    // setting is skipped; the selection still changes and typed entry still ends.
    if (const auto moved = m_cal.adding(unit, amount, dateOf(side)))
        setDate(side, *moved);
    finishAction(selected);
}

void DatePickerViewController::monthButtonAction(Side side, int months)
{
    addToDate(side, Unit::month, months, Field::none);
}

void DatePickerViewController::nowButtonAction(Side side)
{
    setDate(side, Clock::now());
    finishAction(Field::none);
}

void DatePickerViewController::monthPopupAction(Side side)
{
    // The popup counts from 0 and the calendar's months from 1. Choosing index 3 for a date in
    // month 1 adds 3 + 1 - 1 = 3 months; an earlier month gives a negative amount.
    const int index = group(side) ? group(side)->monthPopup()->currentIndex() : 0;
    addToDate(side, Unit::month, index + 1 - m_cal.month(dateOf(side)), Field::none);
}

void DatePickerViewController::yearStepperAction(Side side)
{
    // The stepper holds the wanted year, so 2025 for a date in 2024 adds one year.
    const int64_t value = group(side) ? group(side)->yearStepper()->value() : 0;
    addToDate(side, Unit::year, value - m_cal.year(dateOf(side)), Field::none);
}

void DatePickerViewController::hourStepperAction(Side side)
{
    // Stepper and calendar both count hours on the 24-hour clock. The difference is added to the
    // full date, so a value of 24 at hour 23 adds one hour and reaches the next day instead of
    // wrapping within the same one.
    const int64_t value = group(side) ? group(side)->hourStepper()->value() : 0;
    addToDate(side, Unit::hour, value - m_cal.hour(dateOf(side)), side == Side::start ? Field::startHours : Field::endHours);
}

void DatePickerViewController::minuteStepperAction(Side side)
{
    // Works like the hours: a value of 60 at minute 59 adds one minute and carries into the hour.
    const int64_t value = group(side) ? group(side)->minuteStepper()->value() : 0;
    addToDate(side, Unit::minute, value - m_cal.minute(dateOf(side)),
              side == Side::start ? Field::startMinutes : Field::endMinutes);
}

void DatePickerViewController::ampmStepperAction(Side side)
{
    // The stepper's value is not read, so both directions do the same: hour 9 gets 12 hours more
    // and becomes 21, hour 15 gets 12 less and becomes 3.
    addToDate(side, Unit::hour, m_cal.hour(dateOf(side)) < 12 ? 12 : -12,
              side == Side::start ? Field::startAMPM : Field::endAMPM);
}

// A duration is changed by moving the end, while the start stays. Going from 2 to 3 hours puts the
// end one hour later. A value of -1 with 0 hours 20 minutes would put the end 40 minutes before
// the start, so endDateChanged raises it and the duration becomes zero.
void DatePickerViewController::durationHoursStepperAction()
{
    const int64_t value = m_durationFields ? m_durationFields->hourStepper()->value() : 0;
    addToDate(Side::end, Unit::hour, value - durationParts().hours, Field::durationHours);
}

void DatePickerViewController::durationMinutesStepperAction()
{
    const int64_t value = m_durationFields ? m_durationFields->minutesStepper()->value() : 0;
    const DurationParts parts = durationParts();
    // Below 0 minutes with no whole hour would put the end before the start: put the stepper back.
    if (value == -1 && parts.hours == 0) {
        updateDurationFields();
        finishAction(Field::durationMinutes);
        return;
    }
    // With whole hours left, -1 borrows from them: 2 hours 0 minutes lose one minute and become 1
    // hour 59 minutes.
    addToDate(Side::end, Unit::minute, value - parts.minutes, Field::durationMinutes);
}

void DatePickerViewController::durationSecondsStepperAction()
{
    const int64_t value = m_durationFields ? m_durationFields->secondsStepper()->value() : 0;
    // A value of -1 needs no special case here. At a duration of zero the end would fall one
    // second before the start, and endDateChanged raises it again and refreshes the fields.
    addToDate(Side::end, Unit::second, value - durationParts().seconds, Field::durationSeconds);
}

void DatePickerViewController::closeWindowButtonAction()
{
    // The cast gives null when the view is not inside a date picker panel. Then nothing is closed
    // and only the typed entry ends.
    if (auto* panel = m_view ? qobject_cast<DatePickerPanel*>(m_view->window()) : nullptr)
        panel->fadeOut(PickerPanel::fadeDuration);
    finishAction(Field::none);
}

void DatePickerViewController::calendarView(CalendarView* view, Date date)
{
    // The test of view itself matters, because startCalendarView() returns null while the view is
    // gone and a null argument would then match it. Unlike the button actions, a pick leaves the
    // selected field and the typing of a number as they are.
    if (view && view == startCalendarView())
        setStartDate(date);
    else if (view && view == endCalendarView())
        setEndDate(date);
}

void DatePickerViewController::mouseDown(QPointF point)
{
    // childAt gives the innermost visible child, so a label in a hidden group is not hit. A point
    // over no child gives null, which clears the selection.
    const QWidget* hit = m_view ? m_view->childAt(point.toPoint()) : nullptr;
    KeyInputField picked = Field::none;
    // Walks the fields by number, which works because none is the last value of the enum.
    for (int index = 0; index < static_cast<int>(Field::none) && hit; ++index) {
        if (textField(static_cast<Field>(index)) == hit) {
            picked = static_cast<Field>(index);
            break;
        }
    }
    finishAction(picked);
}

// Each showing starts with no field selected, whatever was selected when the picker was last used.
void DatePickerViewController::viewWillAppear()
{
    finishAction(Field::none);
    if (m_highlight)
        m_highlight->refreshColor();
}

// The highlight is placed from the main queue, after the present call has returned, and not in the
// middle of the layout.
void DatePickerViewController::viewDidLayout()
{
    // The fields may have moved.
    MainQueue::async([this] { updateInputHighlight(); }, this);
}

// Typed entry.

void DatePickerViewController::selectField(KeyInputField field) { finishAction(field); }

// Goes round from the start to the duration to the end and back, leaving out hidden groups. In
// single-date mode the start's AM/PM field leads back to the start's hours. With no field selected
// it begins at the start's hours.
void DatePickerViewController::selectNextInputField()
{
    switch (m_currentInputField) {
    case Field::startHours: selectField(Field::startMinutes); break;
    case Field::startMinutes: selectField(Field::startAMPM); break;
    case Field::startAMPM:
        selectField(m_durationVisible ? Field::durationHours : m_endDateVisible ? Field::endHours : Field::startHours);
        break;
    case Field::durationHours: selectField(Field::durationMinutes); break;
    case Field::durationMinutes: selectField(Field::durationSeconds); break;
    case Field::durationSeconds: selectField(m_endDateVisible ? Field::endHours : Field::startHours); break;
    case Field::endHours: selectField(Field::endMinutes); break;
    case Field::endMinutes: selectField(Field::endAMPM); break;
    case Field::endAMPM:
    case Field::none: selectField(Field::startHours); break;
    }
}

// The same round backwards. With no field selected it begins at the last visible one, which is the
// end's AM/PM field, or the start's in single-date mode.
void DatePickerViewController::selectPreviousInputField()
{
    switch (m_currentInputField) {
    case Field::startHours:
    case Field::none:
        selectField(m_endDateVisible ? Field::endAMPM : m_durationVisible ? Field::durationSeconds : Field::startAMPM);
        break;
    case Field::startMinutes: selectField(Field::startHours); break;
    case Field::startAMPM: selectField(Field::startMinutes); break;
    case Field::durationHours: selectField(Field::startAMPM); break;
    case Field::durationMinutes: selectField(Field::durationHours); break;
    case Field::durationSeconds: selectField(Field::durationMinutes); break;
    case Field::endHours: selectField(m_durationVisible ? Field::durationSeconds : Field::startAMPM); break;
    case Field::endMinutes: selectField(Field::endHours); break;
    case Field::endAMPM: selectField(Field::endMinutes); break;
    }
}

// Runs the same action as the field's stepper does when clicked, so keys and mouse change the
// dates by the same rules.
void DatePickerViewController::runStepperAction(KeyInputField field)
{
    switch (field) {
    case Field::startHours: startHourStepperAction(); break;
    case Field::startMinutes: startMinuteStepperAction(); break;
    case Field::startAMPM: startAMPMStepperAction(); break;
    case Field::endHours: endHourStepperAction(); break;
    case Field::endMinutes: endMinuteStepperAction(); break;
    case Field::endAMPM: endAMPMStepperAction(); break;
    case Field::durationHours: durationHoursStepperAction(); break;
    case Field::durationMinutes: durationMinutesStepperAction(); break;
    case Field::durationSeconds: durationSecondsStepperAction(); break;
    case Field::none: break;
    }
}

// Sets the stepper first and then runs its action, which compares the new value with the date. At
// 10:15 with the minutes selected, a delta of 1 sets the stepper to 16, and the action adds one
// minute. With no field selected nothing happens.
void DatePickerViewController::stepCurrentField(int delta)
{
    // The AM/PM fields switch the half of the day whichever way they are stepped.
    if (Stepper* stepper = stepperFor(m_currentInputField))
        stepper->setValue(stepper->value() + delta);
    runStepperAction(m_currentInputField);
}

void DatePickerViewController::incrementCurrentField() { stepCurrentField(1); }
void DatePickerViewController::decrementCurrentField() { stepCurrentField(-1); }

void DatePickerViewController::clearCurrentField()
{
    switch (m_currentInputField) {
    case Field::startMinutes:
    case Field::endMinutes:
    case Field::durationMinutes:
    case Field::durationSeconds:
        // Zero is applied as a difference too: clearing the minutes at 10:37 takes 37 minutes off,
        // and a duration of 1 hour 20 minutes becomes 1 hour.
        stepperFor(m_currentInputField)->setValue(0);
        runStepperAction(m_currentInputField);
        break;
    default:
        // The hour and AM/PM fields have no empty value; the end hour keeps its selection too.
        break;
    }
}

// Takes a digit on the 12-hour clock and keeps the half of the day. The shown hour serves as the
// memory for a second digit, without a timer: at 15:00 a 1 gives 13:00, and a following 2 makes 12
// of it, so 12:00.
bool DatePickerViewController::typeHour(Side side, int digit)
{
    const Date date = dateOf(side);
    const int hour = m_cal.hour(date);
    // Hours 0 and 12 both leave 0 here and are shown as 12.
    const int halfHour = hour % 12;
    const int shown = halfHour == 0 ? 12 : halfHour;
    int typed = digit;
    // A 0 completes a 1 to 10. After any other hour it keeps the shown one, as the 12-hour clock
    // has no hour 0.
    if (digit == 0)
        typed = shown == 1 ? 10 : shown;
    else if (digit <= 2 && shown == 1)
        typed = 10 + digit;
    // Twelve is the first hour of its half: 0 in the morning and 12 in the afternoon. Typing 9 at
    // 15:00 gives 9 + 12 = 21.
    int target = 0;
    if (hour < 12)
        target = typed == 12 ? 0 : typed;
    else
        target = typed == 12 ? 12 : typed + 12;
    setDate(side, date.addingSeconds((target - hour) * 3600.0));
    return true;
}

bool DatePickerViewController::typeMinute(Side side, int digit)
{
    const Date date = dateOf(side);
    const int minute = m_cal.minute(date);
    // The present minute is passed in as the earlier digits; the timer is not asked, unlike for
    // durations. The result is applied as a difference, so going from minute 12 to 25 adds 13 * 60
    // = 780 seconds.
    const int64_t typed = TypedEntry::rolledPart(minute, digit);
    setDate(side, date.addingSeconds(static_cast<double>(typed - minute) * 60.0));
    return true;
}

// Answers true for a and p, in either case, even when the date already lies in that half: the key
// counts as used, but no date is set and nothing is reported. At 21:30 an a gives 09:30.
bool DatePickerViewController::typeHalfOfDay(Side side, QChar character)
{
    const QChar lower = character.toLower();
    if (lower != QLatin1Char('a') && lower != QLatin1Char('p'))
        return false;
    const Date date = dateOf(side);
    const int hour = m_cal.hour(date);
    std::optional<Date> moved;
    if (lower == QLatin1Char('a') && hour >= 12)
        moved = m_cal.adding(Unit::hour, -12, date);
    else if (lower == QLatin1Char('p') && hour <= 11)
        moved = m_cal.adding(Unit::hour, 12, date);
    if (moved)
        setDate(side, *moved);
    return true;
}

bool DatePickerViewController::typeDurationPart(KeyInputField field, int digit)
{
    // Must be read before the timer is restarted below, or a first digit would count as continuing
    // a number.
    const bool continued = m_inputTimer.isOpen();
    const DurationParts parts = durationParts();
    // These values fit the seconds field; the branches below replace them for hours and minutes.
    int64_t current = parts.seconds;
    int64_t typed = 0;
    int64_t unit = 1;
    if (field == Field::durationHours) {
        current = parts.hours;
        typed = TypedEntry::hours(current, digit, continued);
        unit = 3600;
    } else {
        if (field == Field::durationMinutes) {
            current = parts.minutes;
            unit = 60;
        }
        typed = TypedEntry::part(current, digit, continued);
    }
    // A difference too large for the calendar gives no date and leaves the end alone.
    const double seconds = static_cast<double>(typed - current) * static_cast<double>(unit);
    // The limit lies below the largest int64_t, about 9.22e18, so the cast in the next step cannot
    // overflow. Going from 1 to 12 hours gives 11 * 3600 = 39600 seconds.
    if (std::abs(seconds) < 9.0e18) {
        if (const auto moved = m_cal.adding(Unit::second, static_cast<int64_t>(seconds), m_endDate))
            setEndDate(*moved);
    }
    // Restarted even when the end did not move, so the next digit still belongs to the same
    // number.
    restartInputTimer();
    return true;
}

// Returns whether the key was used. Commands come first and count as used even with no field
// selected; characters need a selected field that accepts them.
bool DatePickerViewController::handleKeyEquivalent(QKeyEvent* event)
{
    using TypedEntry::Command;
    switch (TypedEntry::command(*event)) {
    case Command::close: closeWindowButtonAction(); return true;
    case Command::next: selectNextInputField(); return true;
    case Command::previous: selectPreviousInputField(); return true;
    case Command::decrement: decrementCurrentField(); return true;
    case Command::increment: incrementCurrentField(); return true;
    case Command::clear: clearCurrentField(); return true;
    case Command::character: break;
    }
    const auto character = TypedEntry::character(*event);
    if (!character || m_currentInputField == Field::none)
        return false;
    // The AM/PM fields take letters, so they are served before the digit test, which would turn
    // letters away.
    switch (m_currentInputField) {
    case Field::startAMPM: return typeHalfOfDay(Side::start, *character);
    case Field::endAMPM: return typeHalfOfDay(Side::end, *character);
    default: break;
    }
    const auto digit = TypedEntry::digit(*character);
    if (!digit)
        return false;
    switch (m_currentInputField) {
    case Field::startHours: return typeHour(Side::start, *digit);
    case Field::endHours: return typeHour(Side::end, *digit);
    case Field::startMinutes: return typeMinute(Side::start, *digit);
    case Field::endMinutes: return typeMinute(Side::end, *digit);
    // Only the duration fields can get here, as none and the AM/PM fields have already returned.
    default: return typeDurationPart(m_currentInputField, *digit);
    }
}

} // namespace tessary
