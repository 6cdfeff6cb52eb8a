#pragma once
#include "controls/ThumbnailButton.h"
#include <QImage>
#include <functional>

class QPropertyAnimation;

namespace tessary {

// The current profile's picture in the strip. A press goes to the press handler instead of the
// button's own tracking, and the moves and the release of that press follow it there; the picture
// grows a little while the pointer is over it.
class AccountThumbnailButton : public ThumbnailButton {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)
public:
    static constexpr double hoverScale = 1.08;
    static constexpr int hoverAnimationMilliseconds = 150;
    static constexpr int side = 32;

    using PressHandler = std::function<void(QMouseEvent* event)>;

    explicit AccountThumbnailButton(QWidget* parent = nullptr);

    void setPressHandler(PressHandler handler) { m_pressHandler = std::move(handler); }
    void setMoveHandler(PressHandler handler) { m_moveHandler = std::move(handler); }
    void setReleaseHandler(PressHandler handler) { m_releaseHandler = std::move(handler); }

    // The picture; a null image shows the person placeholder.
    QImage picture() { return tile().picture(); }
    void setPicture(const QImage& picture) { tile().setPicture(picture); }

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered, bool animated);
    double scale() const { return m_scale; }
    void setScale(double scale);
    QSize sizeHint() const override { return {side, side}; }

    // The container hands on the presses on its own area.
    void handlePress(QMouseEvent* event);
    void handleMove(QMouseEvent* event);
    void handleRelease(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { handlePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { handleMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { handleRelease(event); }

private:
    PressHandler m_pressHandler;
    PressHandler m_moveHandler;
    PressHandler m_releaseHandler;
    bool m_hovered = false;
    double m_scale = 1.0;
    QPropertyAnimation* m_hover;
};

} // namespace tessary
