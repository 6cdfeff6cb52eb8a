#pragma once
#include "timer/RingSegmentImages.h"
#include <QElapsedTimer>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QBasicTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

namespace tessary {

// The painted look of both start/stop buttons: a shadowed disc, a ring of eight accent-coloured
// segments shown and animated while running, and a play or stop glyph. The host sets the flags;
// the face never takes the mouse, so clicks reach the button below it. Its geometry is laid out
// for 64.5 across and scaled down to fit a smaller button.
//
// A frame of a moving ring draws only the ring, straight into the window's buffer, over a copy of
// what its parents last painted under it, so nothing below the face is painted again. Frames
// stop while the face is hidden or its window minimised and carry on from the current time when
// it shows again.
class TimerButtonFace : public QWidget {
    Q_OBJECT
public:
    enum class AnimationType { spin = 0, pulse = 1, solid = 2 };
    static constexpr double kFaceSize = 64.5;
    // Frame interval of a spinning or pulsing ring.
    static constexpr int kFrameMilliseconds = 33;
    static constexpr double kDimmedAlpha = 0.6;

    explicit TimerButtonFace(QWidget* parent = nullptr);

    // 1 pulse, 2 solid, anything else spin.
    static AnimationType animationTypeFor(int64_t storedValue);

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    bool isDimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);
    AnimationType animationType() const { return m_animationType; }
    void setAnimationType(AnimationType type);

    // Each restart of the ring's animation counts one up.
    int animationGeneration() const { return m_animationGeneration; }
    bool isAnimating() const { return m_frameTimer.isActive(); }
    // The face's disc and the scale its geometry is drawn at.
    QRectF faceRect() const { return m_faceRect; }
    double scale() const { return m_scale; }

    // Opacity of segment i (0 at the top, clockwise) at t seconds into the animation.
    static double segmentOpacity(AnimationType type, int segment, double seconds);
    // Opacity of the whole ring at t seconds into the animation.
    static double ringOpacity(AnimationType type, double seconds);

    static QColor glyphColor(bool dark);

    // Paints the moving ring's current frame; the frame timer calls it.
    void showNextFrame();
    // Milliseconds into the animation from a clock of the test's own.
    void setAnimationClockForTesting(std::function<qint64()> elapsed) { m_elapsedForTesting = std::move(elapsed); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void restartAnimation();
    void updateFrameTimer();
    void rebuildPaths();
    void paintDisc(QPainter& painter, bool dark) const;
    // The disc and its shadow, drawn once per look and size, so that a frame of the ring draws
    // only the ring and the glyph over it.
    const QPixmap& disc(bool dark);
    void paintRing(QPainter& painter) const;
    // A frame into the window's buffer, whose pixel deviceOffset is the face's origin: the kept
    // background with disc and glyph, then the ring.
    void composeFrame(QImage& target, QPoint deviceOffset);
    double animationSeconds() const;
    // The part of the face that a frame of the ring changes.
    QRect ringRect() const;
    // Copies what the parents have just painted under the face out of the window's backing store.
    void keepBackground(const QPainter& painter, const QRegion& region);
    void forgetBackground();
    // False when the window's buffer cannot take the frame directly.
    bool drawFrameIntoWindow();
    void paintGlyph(QPainter& painter, bool dark) const;

    bool m_running = false;
    bool m_pressed = false;
    bool m_dimmed = false;
    AnimationType m_animationType = AnimationType::spin;
    int m_animationGeneration = 0;
    QElapsedTimer m_animationClock;
    std::function<qint64()> m_elapsedForTesting;
    QBasicTimer m_frameTimer;
    // Between a show and a hide event, the spontaneous ones of minimising included.
    bool m_shown = false;

    // Built on resize and on a new pixel ratio only.
    qreal m_pathsRatio = 0;
    double m_scale = 1;
    QRectF m_faceRect;
    std::array<QPainterPath, 8> m_segments;
    QPainterPath m_playGlyph;
    QPainterPath m_stopGlyph;
    QPixmap m_disc;
    bool m_discDark = false;
    bool m_discPressed = false;
    // What the parents paint under the face, in device pixels, and the part of it copied so far.
    QImage m_background;
    QRegion m_backgroundKept;
    bool m_backgroundComplete = false;
    // The background with the disc and the glyph drawn over it.
    QImage m_base;
    bool m_baseValid = false;
    RingSegmentImages m_segmentImages;
    QRect m_ringRect;
};

} // namespace tessary
