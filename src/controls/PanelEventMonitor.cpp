#include "PanelEventMonitor.h"
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tessary {

namespace {

QWidget* topLevelOf(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window();
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return widget;
        }
    }
    return nullptr;
}

} // namespace

PanelEventMonitor::PanelEventMonitor(std::function<void(QWidget*)> onPress, std::function<void()> onResignActive,
                                     QObject* parent)
    : QObject(parent)
    , m_onPress(std::move(onPress))
    , m_onResignActive(std::move(onResignActive))
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_onResignActive)
            m_onResignActive();
    });
}

PanelEventMonitor::~PanelEventMonitor()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool PanelEventMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_onPress)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    if (m_seenPress && press->timestamp() == m_lastTimestamp && press->globalPosition() == m_lastPosition)
        return false;
    m_seenPress = true;
    m_lastTimestamp = press->timestamp();
    m_lastPosition = press->globalPosition();
    m_onPress(topLevelOf(watched));
    return false;
}

} // namespace tessary
