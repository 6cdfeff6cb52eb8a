#pragma once
#include <QList>
#include <QWidget>

class QPropertyAnimation;

namespace tessary {

// A small floating window that belongs to its opener's window: frameless, above that window,
// shown without taking the focus from it (the opener forwards keys). Every close is a fade of the
// window opacity, after which the panel is hidden and opaque again for its next showing.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* opener = nullptr);
    ~Panel() override;

    // Makes the panel a child of the opener's window, keeping its window flags.
    void setOpener(QWidget* opener);

    // Shows the panel where it is. A fade under way stops at full opacity, else the panel would
    // stay open but invisible.
    void present();
    // Shows the panel with its top-left corner at a global position, moved inside the available
    // geometry of the screen under that position.
    void present(const QPoint& globalTopLeft);

    // Fades to transparent over the duration, then hides the panel and makes it opaque again.
    // A panel already fading or hidden keeps its course.
    void fadeOut(double seconds);
    bool isFading() const;
    // Tests: the running fade, to be driven without waiting on wall time.
    QPropertyAnimation* fadeAnimation() const { return m_fade; }

    // The panels that are direct children of a window, in creation order.
    static QList<Panel*> childPanels(const QWidget* window);
    // A frame moved (not resized) to lie inside the area where it fits; a frame larger than the
    // area keeps its top-left corner at the area's.
    static QRect clamped(const QRect& frame, const QRect& area);

signals:
    void fadeStarted();
    // The fade ended and the panel is hidden.
    void fadedOut();

private:
    QPropertyAnimation* m_fade = nullptr;
};

} // namespace tessary
