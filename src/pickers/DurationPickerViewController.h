#pragma once
#include "DurationPickerDelegate.h"
#include "GuardedDelegate.h"
#include "PickerPopupView.h"
#include "TypedEntry.h"
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <cstdint>
#include "DurationFieldsView.h"
#include "InputHighlight.h"

class QKeyEvent;
class QLabel;

namespace tessary {

class DurationPickerPopupView;
class KeyForwarder;
class Stepper;

// Edits one signed duration in seconds, within 9999 hours either way, as hours, minutes and
// seconds with steppers and typed digits. Every write is reported to the delegate at once.
class DurationPickerViewController : public QObject, public PickerViewHooks {
    Q_OBJECT
public:
    enum class KeyInputField { durationHours, durationMinutes, durationSeconds, none };
    // 9999 hours.
    static constexpr double maximumMagnitude = 35996400.0;

    explicit DurationPickerViewController(QObject* parent = nullptr);
    ~DurationPickerViewController() override;

    // Made on first use; it may be put into a panel or into another window.
    DurationPickerPopupView* view();

    double duration() const { return m_duration; }
    // Clamps, shows and reports, also when the value does not change.
    void setDuration(double seconds);
    DurationPickerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(DurationPickerDelegate* delegate) { m_delegate = delegate; }

    KeyInputField currentInputField() const { return m_currentInputField; }
    void setCurrentInputField(KeyInputField field) { m_currentInputField = field; }
    // Moves the highlight to the current field (or hides it) and ends a typed number.
    void endKeyInput();
    bool handleKeyEquivalent(QKeyEvent* event);

    void durationHoursStepperAction();
    void durationMinutesStepperAction();
    void durationSecondsStepperAction();

    // A click that no control took, in the view's coordinates.
    void mouseDown(QPointF point) override;
    void viewWillAppear() override;
    void viewDidLayout() override;

    QLabel* durationHoursTextField() const;
    QLabel* durationMinutesTextField() const;
    QLabel* durationSecondsTextField() const;
    QLabel* negativeIndicatorTextField() const;
    Stepper* durationHourStepper() const;
    Stepper* durationMinutesStepper() const;
    Stepper* durationSecondsStepper() const;
    InputHighlight* inputHighlight() const { return m_highlight; }
    bool isInputTimerOpen() const { return m_inputTimer.isOpen(); }
    bool isNegativeJustPressed() const { return m_negativeJustPressedTimer.isOpen(); }

private:
    void loadView();
    void updateDurationFields();
    void updateInputHighlight();
    void incrementCurrentField();
    void decrementCurrentField();
    void clearCurrentField();
    void stepCurrentField(int delta, bool toZero);
    void runStepperAction(KeyInputField field);
    void finishStepperAction(KeyInputField field);
    void selectField(int direction);
    void applyDigit(int digit);
    QLabel* fieldFor(KeyInputField field) const;
    Stepper* stepperFor(KeyInputField field) const;

    struct Parts {
        int64_t hours = 0;
        int minutes = 0;
        int seconds = 0;
    };
    Parts parts() const;

    double m_duration = 0;
    GuardedDelegate<DurationPickerDelegate> m_delegate;
    QPointer<DurationPickerPopupView> m_view;
    QPointer<DurationFieldsView> m_fields;
    QPointer<InputHighlight> m_highlight;
    KeyInputField m_currentInputField = KeyInputField::none;
    OneSecondWindow m_inputTimer;
    OneSecondWindow m_negativeJustPressedTimer;
};

} // namespace tessary
