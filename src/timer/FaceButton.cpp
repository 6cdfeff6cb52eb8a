/*
 * Lays a child TimerButtonFace over a fixed-size button and feeds it the pressed state after each
 * event and the animation type from the preferences.
 */
#include "timer/FaceButton.h"
#include "model/Preferences.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "timer/TimerButtonFace.h"
#include <QResizeEvent>

namespace tessary {

FaceButton::FaceButton(QWidget* parent) : QAbstractButton(parent)
{
    m_face = new TimerButtonFace(this);
    // Space belongs to the window's timer shortcut; a focused button would toggle twice.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kButtonSize, kButtonSize);
    m_face->setGeometry(rect());
    m_spinnerObservation = UserDefaults::standard().observe(
        QString(UserDefaultsKeys::spinnerAnimationType), this, true,
        [this](const UserDefaults::Value&, const UserDefaults::Value&) { spinnerAnimationTypeChanged(); });
}

FaceButton::~FaceButton() = default;

void FaceButton::spinnerAnimationTypeChanged()
{
    m_face->setAnimationType(TimerButtonFace::animationTypeFor(Preferences::spinnerAnimationType()));
}

// QAbstractButton leaves this pure virtual, so it needs a body even though the face does the
// drawing.
void FaceButton::paintEvent(QPaintEvent*) {}

void FaceButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_face->setGeometry(rect());
}

bool FaceButton::event(QEvent* event)
{
    // The base class goes first because its handling changes isDown; read earlier, the face would
    // show the state before this event.
    const bool handled = QAbstractButton::event(event);
    // Child events arrive while the face is being made.
    if (m_face)
        m_face->setPressed(isDown());
    return handled;
}

} // namespace tessary
