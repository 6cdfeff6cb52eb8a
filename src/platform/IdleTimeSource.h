#pragma once
#include <QObject>
#include <memory>
#include <optional>

namespace tessary {

// The seconds since the user last touched keyboard or mouse.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // None when the source cannot tell right now.
    virtual std::optional<double> secondsSinceLastInput() = 0;

    // The best source this session offers: the X screen saver's counter in an X11 session, the
    // desktop's idle monitor on the session bus, else the input to our own windows. A source
    // that fails is replaced by probing again.
    static std::unique_ptr<IdleTimeSource> system();
};

// Tests and benchmarks: answers what it was told.
class FakeIdleTimeSource : public IdleTimeSource {
public:
    std::optional<double> secondsSinceLastInput() override { return m_seconds; }
    void setSeconds(std::optional<double> seconds) { m_seconds = seconds; }

private:
    std::optional<double> m_seconds = 0.0;
};

} // namespace tessary
