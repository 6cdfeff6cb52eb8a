#pragma once
#include "timer/FaceButton.h"
#include <optional>

namespace tessary {

// The start/stop button of the menu-bar popover: the same face, but no timer of its own. The
// popover tells it which look to show and posts the start and stop itself.
class StatusItemTimerButton : public FaceButton {
    Q_OBJECT
public:
    enum class TimerState { stopped = 0, playing = 1 };
    // None for any other raw value.
    static std::optional<TimerState> timerStateFromRawValue(int raw);

    explicit StatusItemTimerButton(QWidget* parent = nullptr);

    TimerState timerState() const { return m_timerState; }
    void setTimerState(TimerState state);
    virtual void updateAppearance();

private:
    TimerState m_timerState = TimerState::stopped;
};

} // namespace tessary
