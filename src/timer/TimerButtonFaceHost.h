#pragma once

namespace tessary {

class TimerButtonFace;

// A button that wears a timer face.
class TimerButtonFaceHost {
public:
    virtual ~TimerButtonFaceHost() = default;
    virtual TimerButtonFace* face() const = 0;
};

} // namespace tessary
