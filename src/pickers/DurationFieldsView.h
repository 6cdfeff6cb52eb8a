#pragma once
#include <QWidget>
#include <cstdint>

class QLabel;

namespace tessary {

class Stepper;

// Hours, minutes and seconds of a duration, each a field with a stepper, as both pickers show them.
class DurationFieldsView : public QWidget {
    Q_OBJECT
public:
    // withSign adds the indicator shown before the hours while a duration is negative.
    DurationFieldsView(QWidget* parent, bool withSign);

    QLabel* hoursField() const { return m_hours; }
    QLabel* minutesField() const { return m_minutes; }
    QLabel* secondsField() const { return m_seconds; }
    QLabel* signField() const { return m_sign; }
    Stepper* hourStepper() const { return m_hourStepper; }
    Stepper* minutesStepper() const { return m_minutesStepper; }
    Stepper* secondsStepper() const { return m_secondsStepper; }

    // Steppers first, then fields; the hours field grows with its digits at once.
    void showParts(int64_t hours, int minutes, int seconds);

private:
    QLabel* m_sign = nullptr;
    QLabel* m_hours = nullptr;
    QLabel* m_minutes = nullptr;
    QLabel* m_seconds = nullptr;
    Stepper* m_hourStepper = nullptr;
    Stepper* m_minutesStepper = nullptr;
    Stepper* m_secondsStepper = nullptr;
};

} // namespace tessary
