/*
 * Measures in seconds how long the user has been idle, by one of three means. The probing source
 * tries the X screen saver, then the session bus, then an event filter, and keeps the first that
 * can be made. It forwards each check to that source and drops it when it answers none, so the
 * following check probes again. Bus replies arrive through the event loop, so that source answers
 * from an earlier reply.
 */
#include "IdleTimeSources.h"
#include "Clock.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <cstdio>
// The X headers define macros (None, Bool, Status) that clash with Qt's names: they come last.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#undef KeyPress
#undef KeyRelease

namespace tessary {

namespace {
const QString mutterService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString mutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

Display* x11Display()
{
#if QT_CONFIG(xcb)
    // In a Wayland session an X display would be Xwayland's, which does not see input going to
    // native Wayland windows.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->display() : nullptr;
#else
    return nullptr;
#endif
}

// One record for the whole run, so that a check allocates nothing.
XScreenSaverInfo* screenSaverInfo()
{
    // Allocated on the first call and kept. make() refuses to build a source when it is null, so
    // the query can use it unchecked.
    static XScreenSaverInfo* info = XScreenSaverAllocInfo();
    return info;
}
} // namespace

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::make()
{
    Display* display = x11Display();
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase) || !screenSaverInfo())
        return nullptr;
    return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(display));
}

std::optional<double> X11IdleTimeSource::secondsSinceLastInput()
{
    auto* display = static_cast<Display*>(m_display);
    XScreenSaverInfo* info = screenSaverInfo();
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        return std::nullopt;
    // The extension counts milliseconds: 1500 becomes 1.5.
    return static_cast<double>(info->idle) / 1000.0;
}

std::unique_ptr<DBusIdleTimeSource> DBusIdleTimeSource::make()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(mutterService).value())
        return nullptr;
    std::unique_ptr<DBusIdleTimeSource> source(new DBusIdleTimeSource);
    // Asks ahead, so that a reply may already be there at the first check.
    source->ask();
    return source;
}

void DBusIdleTimeSource::ask()
{
    // At most one call is in flight per source, so a slow service does not pile up requests.
    if (m_pending)
        return;
    m_pending = true;
    QDBusMessage call = QDBusMessage::createMethodCall(mutterService, mutterPath, mutterService,
                                                       QStringLiteral("GetIdletime"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The source is both the watcher's parent and the connection's context, so destroying it
    // during a call also ends the callback that uses its fields.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        QDBusPendingReply<quint64> reply = *finished;
        m_pending = false;
        // The failure is permanent for this object: its next check answers none, which makes
        // ProbingIdleTimeSource replace it.
        if (reply.isError())
            m_failed = true;
        else
            m_seconds = static_cast<double>(reply.value()) / 1000.0;
        finished->deleteLater();
    });
}

std::optional<double> DBusIdleTimeSource::secondsSinceLastInput()
{
    if (m_failed)
        return std::nullopt;
    // The reply to this request serves a later check. With checks 10 seconds apart, each returns a
    // figure read about 10 seconds earlier; before the first reply it is 0.0, as if the user were
    // active.
    ask();
    return m_seconds.value_or(0.0);
}

// Counts from construction, as though input had just happened. The filter sits on the application
// object and so sees events before their receivers do.
EventFilterIdleTimeSource::EventFilterIdleTimeSource() : m_lastInput(Clock::now())
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool EventFilterIdleTimeSource::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_lastInput = Clock::now();
        break;
    default:
        break;
    }
    // The base implementation returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

std::optional<double> EventFilterIdleTimeSource::secondsSinceLastInput()
{
    // A clock that reads earlier than the last input gives 0 instead of a negative time.
    return std::max(0.0, Clock::now().secondsSince(m_lastInput));
}

std::optional<double> ProbingIdleTimeSource::secondsSinceLastInput()
{
    if (!m_source)
        probe();
    std::optional<double> seconds = m_source->secondsSinceLastInput();
    // The caller gets none for this check; a new source is chosen at the next one. The event
    // filter always has an answer, so once chosen it stays.
    if (!seconds)
        m_source.reset();
    return seconds;
}

void ProbingIdleTimeSource::probe()
{
    if (auto x11 = X11IdleTimeSource::make()) {
        m_source = std::move(x11);
        return;
    }
    if (auto bus = DBusIdleTimeSource::make()) {
        m_source = std::move(bus);
        return;
    }
    // Static, so the notice appears once per process even with several probing sources.
    static bool logged = false;
    if (!logged) {
        logged = true;
        std::fprintf(stderr, "No system idle time available: only input to Tessary's own windows is timed.\n");
    }
    m_source = std::make_unique<EventFilterIdleTimeSource>();
}

std::unique_ptr<IdleTimeSource> IdleTimeSource::system() { return std::make_unique<ProbingIdleTimeSource>(); }

} // namespace tessary
