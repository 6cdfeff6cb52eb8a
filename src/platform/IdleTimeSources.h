#pragma once
#include "IdleTimeSource.h"
#include "Date.h"
#include <QObject>
#include <QString>
#include <memory>

namespace tessary {

// XScreenSaverQueryInfo on the application's X display.
class X11IdleTimeSource : public IdleTimeSource {
public:
    // None outside an X11 session or without the extension.
    static std::unique_ptr<X11IdleTimeSource> make();
    std::optional<double> secondsSinceLastInput() override;

private:
    explicit X11IdleTimeSource(void* display) : m_display(display) {}
    void* m_display;
};

// A desktop idle monitor on the session bus, asked asynchronously (a blocking call can stall for
// long); each answer serves the checks until the next one arrives.
class DBusIdleTimeSource : public QObject, public IdleTimeSource {
    Q_OBJECT
public:
    // GNOME's idle monitor, in milliseconds; none without it on the bus.
    static std::unique_ptr<DBusIdleTimeSource> make();
    std::optional<double> secondsSinceLastInput() override;

private:
    DBusIdleTimeSource() = default;
    void ask();

    std::optional<double> m_seconds;
    Date m_answeredAt;
    bool m_pending = false;
    bool m_failed = false;
};

// Times input to this application's own windows: blind to other applications.
class EventFilterIdleTimeSource : public QObject, public IdleTimeSource {
    Q_OBJECT
public:
    EventFilterIdleTimeSource();
    std::optional<double> secondsSinceLastInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Date m_lastInput;
};

// Probes once and again after the chosen source fails.
class ProbingIdleTimeSource : public IdleTimeSource {
public:
    std::optional<double> secondsSinceLastInput() override;

private:
    void probe();
    std::unique_ptr<IdleTimeSource> m_source;
};

} // namespace tessary
