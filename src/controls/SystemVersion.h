#pragma once

namespace tessary {

// The system generation whose look the views draw. Only the earlier look can be drawn here, so it
// stays at 14 unless a test asks for another.
class SystemVersion {
public:
    static int major();
    static void setMajor(int major);
};

} // namespace tessary
