#pragma once
#include "platform/NotificationCenter.h"
#include "timer/TimerButtonFaceHost.h"
#include <QAbstractButton>

namespace tessary {

// A round button that draws nothing itself: a TimerButtonFace covers it, shows the pressed look
// while the mouse holds it down and takes its ring animation from "spinnerAnimationType".
class FaceButton : public QAbstractButton, public TimerButtonFaceHost {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 44;

    explicit FaceButton(QWidget* parent = nullptr);
    ~FaceButton() override;

    TimerButtonFace* face() const override { return m_face; }
    QSize sizeHint() const override { return QSize(kButtonSize, kButtonSize); }
    // Re-reads "spinnerAnimationType" and hands the ring its animation.
    void spinnerAnimationTypeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    TimerButtonFace* m_face = nullptr;
    NotificationCenter::Observation m_spinnerObservation;
};

} // namespace tessary
