#include "DurationPickerViewController.h"
#include "DurationFieldsView.h"
#include "DurationPickerPanel.h"
#include "DurationPickerPopupView.h"
#include "InputHighlight.h"
#include "KeyForwarder.h"
#include "Stepper.h"
#include "platform/MainQueue.h"
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tessary {

using Field = DurationPickerViewController::KeyInputField;

DurationPickerViewController::DurationPickerViewController(QObject* parent)
    : QObject(parent)
{
}

DurationPickerViewController::~DurationPickerViewController()
{
    // A view that was put into another window belongs to that window.
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

DurationPickerPopupView* DurationPickerViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

void DurationPickerViewController::loadView()
{
    auto* view = new DurationPickerPopupView;
    m_view = view;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 10, 12, 10);
    m_fields = new DurationFieldsView(view, true);
    layout->addWidget(m_fields);
    m_highlight = new InputHighlight(view);

    connect(m_fields->hourStepper(), &Stepper::stepped, this, &DurationPickerViewController::durationHoursStepperAction);
    connect(m_fields->minutesStepper(), &Stepper::stepped, this,
            &DurationPickerViewController::durationMinutesStepperAction);
    connect(m_fields->secondsStepper(), &Stepper::stepped, this,
            &DurationPickerViewController::durationSecondsStepperAction);

    view->setController(this);
    new KeyForwarder(view, [this](QKeyEvent* event) { return handleKeyEquivalent(event); });
    updateDurationFields();
    if (m_currentInputField != Field::none)
        updateInputHighlight();
}

void DurationPickerViewController::setDuration(double seconds)
{
    // Not a number is no duration at all; it would show nonsense and reach the delegate.
    if (std::isnan(seconds))
        seconds = 0;
    m_duration = std::clamp(seconds, -maximumMagnitude, maximumMagnitude);
    updateDurationFields();
    if (DurationPickerDelegate* target = m_delegate.get())
        target->durationPickerDurationChanged(m_duration);
}

DurationPickerViewController::Parts DurationPickerViewController::parts() const
{
    const auto whole = static_cast<int64_t>(std::trunc(std::abs(m_duration)));
    return {whole / 3600, static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60)};
}

void DurationPickerViewController::updateDurationFields()
{
    if (!m_fields)
        return;
    const Parts shown = parts();
    m_fields->showParts(shown.hours, shown.minutes, shown.seconds);
    m_fields->signField()->setVisible(m_duration < 0);
    if (QLayout* layout = m_view->layout())
        layout->activate();
}

QLabel* DurationPickerViewController::fieldFor(KeyInputField field) const
{
    if (!m_fields)
        return nullptr;
    switch (field) {
    case Field::durationHours: return m_fields->hoursField();
    case Field::durationMinutes: return m_fields->minutesField();
    case Field::durationSeconds: return m_fields->secondsField();
    case Field::none: break;
    }
    return nullptr;
}

Stepper* DurationPickerViewController::stepperFor(KeyInputField field) const
{
    if (!m_fields)
        return nullptr;
    switch (field) {
    case Field::durationHours: return m_fields->hourStepper();
    case Field::durationMinutes: return m_fields->minutesStepper();
    case Field::durationSeconds: return m_fields->secondsStepper();
    case Field::none: break;
    }
    return nullptr;
}

QLabel* DurationPickerViewController::durationHoursTextField() const { return fieldFor(Field::durationHours); }
QLabel* DurationPickerViewController::durationMinutesTextField() const { return fieldFor(Field::durationMinutes); }
QLabel* DurationPickerViewController::durationSecondsTextField() const { return fieldFor(Field::durationSeconds); }
QLabel* DurationPickerViewController::negativeIndicatorTextField() const
{
    return m_fields ? m_fields->signField() : nullptr;
}
Stepper* DurationPickerViewController::durationHourStepper() const { return stepperFor(Field::durationHours); }
Stepper* DurationPickerViewController::durationMinutesStepper() const { return stepperFor(Field::durationMinutes); }
Stepper* DurationPickerViewController::durationSecondsStepper() const { return stepperFor(Field::durationSeconds); }

void DurationPickerViewController::updateInputHighlight()
{
    if (m_highlight)
        m_highlight->showOn(fieldFor(m_currentInputField));
}

void DurationPickerViewController::endKeyInput()
{
    updateInputHighlight();
    m_inputTimer.end();
}

void DurationPickerViewController::finishStepperAction(KeyInputField field)
{
    m_currentInputField = field;
    endKeyInput();
}

void DurationPickerViewController::durationHoursStepperAction()
{
    setDuration(m_duration + static_cast<double>(durationHourStepper()->value() - parts().hours) * 3600.0);
    finishStepperAction(Field::durationHours);
}

void DurationPickerViewController::durationMinutesStepperAction()
{
    // Below 0 minutes with no whole hour would only flip the sign: put the stepper back instead.
    if (durationMinutesStepper()->value() == -1 && std::trunc(m_duration / 3600.0) == 0)
        updateDurationFields();
    else
        setDuration(m_duration + static_cast<double>(durationMinutesStepper()->value() - parts().minutes) * 60.0);
    finishStepperAction(Field::durationMinutes);
}

void DurationPickerViewController::durationSecondsStepperAction()
{
    setDuration(m_duration + static_cast<double>(durationSecondsStepper()->value() - parts().seconds));
    finishStepperAction(Field::durationSeconds);
}

void DurationPickerViewController::runStepperAction(KeyInputField field)
{
    switch (field) {
    case Field::durationHours: durationHoursStepperAction(); break;
    case Field::durationMinutes: durationMinutesStepperAction(); break;
    case Field::durationSeconds: durationSecondsStepperAction(); break;
    case Field::none: break;
    }
}

void DurationPickerViewController::stepCurrentField(int delta, bool toZero)
{
    Stepper* stepper = stepperFor(m_currentInputField);
    if (!stepper)
        return;
    stepper->setValue(toZero ? 0 : stepper->value() + delta);
    runStepperAction(m_currentInputField);
}

void DurationPickerViewController::incrementCurrentField() { stepCurrentField(1, false); }
void DurationPickerViewController::decrementCurrentField() { stepCurrentField(-1, false); }
void DurationPickerViewController::clearCurrentField() { stepCurrentField(0, true); }

void DurationPickerViewController::selectField(int direction)
{
    static constexpr Field order[] = {Field::durationHours, Field::durationMinutes, Field::durationSeconds};
    if (m_currentInputField == Field::none) {
        m_currentInputField = direction > 0 ? Field::durationHours : Field::durationSeconds;
    } else {
        const int index = static_cast<int>(m_currentInputField);
        m_currentInputField = order[(index + direction + 3) % 3];
    }
    endKeyInput();
}

void DurationPickerViewController::mouseDown(QPointF point)
{
    const QWidget* hit = m_view ? m_view->childAt(point.toPoint()) : nullptr;
    m_currentInputField = Field::none;
    for (Field field : {Field::durationHours, Field::durationMinutes, Field::durationSeconds}) {
        if (hit && hit == fieldFor(field))
            m_currentInputField = field;
    }
    endKeyInput();
}

void DurationPickerViewController::applyDigit(int digit)
{
    const bool continued = m_inputTimer.isOpen();
    const Parts before = parts();
    // Minutes and seconds keep the sign; the magnitude changes.
    const double sign = m_duration < 0 ? -1.0 : 1.0;
    switch (m_currentInputField) {
    case Field::durationHours: {
        if (m_duration < 0 && !m_negativeJustPressedTimer.isOpen())
            setDuration(-m_duration);
        const bool negateAfter = m_duration == 0 && m_negativeJustPressedTimer.isOpen();
        const int64_t hours = parts().hours;
        const int64_t typed = TypedEntry::hours(hours, digit, continued);
        const double step = static_cast<double>(typed - hours) * 3600.0;
        setDuration(m_duration >= 0 ? m_duration + step : m_duration - step);
        if (negateAfter)
            setDuration(-m_duration);
        break;
    }
    case Field::durationMinutes: {
        const int64_t typed = TypedEntry::part(before.minutes, digit, continued);
        setDuration(m_duration + sign * static_cast<double>(typed - before.minutes) * 60.0);
        break;
    }
    case Field::durationSeconds: {
        const int64_t typed = TypedEntry::part(before.seconds, digit, continued);
        setDuration(m_duration + sign * static_cast<double>(typed - before.seconds));
        break;
    }
    case Field::none: break;
    }
}

bool DurationPickerViewController::handleKeyEquivalent(QKeyEvent* event)
{
    using TypedEntry::Command;
    switch (TypedEntry::command(*event)) {
    case Command::close:
        if (auto* panel = m_view ? qobject_cast<DurationPickerPanel*>(m_view->window()) : nullptr)
            panel->fadeOut(PickerPanel::fadeDuration);
        m_currentInputField = Field::none;
        endKeyInput();
        return true;
    case Command::next: selectField(1); return true;
    case Command::previous: selectField(-1); return true;
    case Command::decrement: decrementCurrentField(); return true;
    case Command::increment: incrementCurrentField(); return true;
    case Command::clear: clearCurrentField(); return true;
    case Command::character: break;
    }
    const auto character = TypedEntry::character(*event);
    if (!character)
        return false;
    if (*character == QLatin1Char('-')) {
        if (m_duration > 0)
            setDuration(-m_duration);
        m_negativeJustPressedTimer.restart();
        return true;
    }
    if (*character == QLatin1Char('+')) {
        if (m_duration < 0)
            setDuration(-m_duration);
        return true;
    }
    if (m_currentInputField == Field::none)
        return false;
    const auto digit = TypedEntry::digit(*character);
    if (!digit)
        return false;
    applyDigit(*digit);
    m_inputTimer.restart();
    return true;
}

void DurationPickerViewController::viewWillAppear()
{
    m_currentInputField = Field::none;
    endKeyInput();
    if (m_highlight)
        m_highlight->refreshColor();
}

void DurationPickerViewController::viewDidLayout()
{
    // The fields may have moved.
    MainQueue::async([this] { updateInputHighlight(); }, this);
}

} // namespace tessary
