/*
 * Turns the state the popover sets, and whether the button is enabled, into the look of its face.
 * Both pass through updateAppearance.
 */
#include "timer/StatusItemTimerButton.h"
#include "timer/TimerButtonFace.h"

namespace tessary {

std::optional<StatusItemTimerButton::TimerState> StatusItemTimerButton::timerStateFromRawValue(int raw)
{
    if (raw == 0)
        return TimerState::stopped;
    if (raw == 1)
        return TimerState::playing;
    return std::nullopt;
}

StatusItemTimerButton::StatusItemTimerButton(QWidget* parent) : FaceButton(parent) { updateAppearance(); }

void StatusItemTimerButton::setTimerState(TimerState state)
{
    if (m_timerState == state)
        return;
    m_timerState = state;
    updateAppearance();
}

// Call this after changing whether the button is enabled, as the popover's refresh does;
// setTimerState calls it only when the state changes.
void StatusItemTimerButton::updateAppearance()
{
    face()->setDimmed(!isEnabled());
    face()->setRunning(m_timerState == TimerState::playing);
}

} // namespace tessary
