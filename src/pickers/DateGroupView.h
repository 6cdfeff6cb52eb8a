#pragma once
#include "platform/Date.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tessary {

class CalendarView;
class PickerCalendar;
class Stepper;

// The start or the end of the date picker: hour, minute and AM/PM with steppers, the month pop-up,
// the year with its stepper, the previous-month, next-month and now buttons, and a month calendar.
class DateGroupView : public QWidget {
    Q_OBJECT
public:
    DateGroupView(const QString& title, QWidget* parent);

    QLabel* hourField() const { return m_hourField; }
    Stepper* hourStepper() const { return m_hourStepper; }
    QLabel* minuteField() const { return m_minuteField; }
    Stepper* minuteStepper() const { return m_minuteStepper; }
    QLabel* ampmField() const { return m_ampmField; }
    Stepper* ampmStepper() const { return m_ampmStepper; }
    QComboBox* monthPopup() const { return m_monthPopup; }
    QLabel* yearField() const { return m_yearField; }
    Stepper* yearStepper() const { return m_yearStepper; }
    QToolButton* previousMonthButton() const { return m_previousMonth; }
    QToolButton* nextMonthButton() const { return m_nextMonth; }
    QPushButton* nowButton() const { return m_now; }
    CalendarView* calendar() const { return m_calendar; }

    // One item per month name, January first.
    void setMonthNames(const QStringList& names);
    // The 12-hour hour, the minute, AM or PM, the month, the year and the calendar of the date.
    void showDate(const PickerCalendar& calendar, Date date);

private:
    QLabel* m_hourField = nullptr;
    Stepper* m_hourStepper = nullptr;
    QLabel* m_minuteField = nullptr;
    Stepper* m_minuteStepper = nullptr;
    QLabel* m_ampmField = nullptr;
    Stepper* m_ampmStepper = nullptr;
    QComboBox* m_monthPopup = nullptr;
    QLabel* m_yearField = nullptr;
    Stepper* m_yearStepper = nullptr;
    QToolButton* m_previousMonth = nullptr;
    QToolButton* m_nextMonth = nullptr;
    QPushButton* m_now = nullptr;
    CalendarView* m_calendar = nullptr;
};

} // namespace tessary
