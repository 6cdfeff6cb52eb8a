#include "Panel.h"
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <algorithm>

namespace tessary {

namespace {
constexpr Qt::WindowFlags panelFlags = Qt::Tool | Qt::FramelessWindowHint;
}

Panel::Panel(QWidget* opener)
    : QWidget(opener ? opener->window() : nullptr, panelFlags)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

Panel::~Panel() = default;

void Panel::setOpener(QWidget* opener)
{
    QWidget* window = opener ? opener->window() : nullptr;
    if (window == this || parentWidget() == window)
        return;
    setParent(window, panelFlags);
}

void Panel::present()
{
    if (QPropertyAnimation* fade = m_fade) {
        m_fade = nullptr;
        fade->stop();
        fade->deleteLater();
    }
    setWindowOpacity(1.0);
    show();
    raise();
}

void Panel::present(const QPoint& globalTopLeft)
{
    QScreen* screen = QGuiApplication::screenAt(globalTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect frame(globalTopLeft, size());
    if (screen)
        frame = clamped(frame, screen->availableGeometry());
    move(frame.topLeft());
    present();
}

void Panel::fadeOut(double seconds)
{
    if (m_fade || !isVisible())
        return;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(std::max(0, static_cast<int>(seconds * 1000.0 + 0.5)));
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this, fade] {
        if (m_fade != fade)
            return;
        fade->deleteLater();
        m_fade = nullptr;
        hide();
        setWindowOpacity(1.0);
        emit fadedOut();
    });
    m_fade = fade;
    emit fadeStarted();
    fade->start();
}

bool Panel::isFading() const
{
    return m_fade != nullptr;
}

QList<Panel*> Panel::childPanels(const QWidget* window)
{
    if (!window)
        return {};
    return window->findChildren<Panel*>(Qt::FindDirectChildrenOnly);
}

QRect Panel::clamped(const QRect& frame, const QRect& area)
{
    QRect result = frame;
    if (result.right() > area.right())
        result.moveRight(area.right());
    if (result.bottom() > area.bottom())
        result.moveBottom(area.bottom());
    if (result.left() < area.left())
        result.moveLeft(area.left());
    if (result.top() < area.top())
        result.moveTop(area.top());
    return result;
}

} // namespace tessary
