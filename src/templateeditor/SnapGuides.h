#pragma once
#include <QColor>
#include <cstdint>
#include <optional>

class QWidget;

namespace tessary {

// The two 1-point guide lines across the page that show where a dragged edge snapped: child
// widgets of the canvas above the page, so showing and moving them draws nothing of the page's
// own. Made on first use, hidden at first.
class SnapGuides {
public:
    static const QColor color;

    explicit SnapGuides(QWidget* canvas);

    // Shows the vertical guide at x (on the item's first column when its left edge is x, else just
    // left of x), or hides it. selectedX is the selected item's left edge.
    void updateVertical(int64_t x, bool hidden, std::optional<int64_t> selectedX);
    void updateHorizontal(int64_t y, bool hidden, std::optional<int64_t> selectedY);
    void hideBoth();

    // Null until first used.
    QWidget* verticalGuide() const { return m_vertical; }
    QWidget* horizontalGuide() const { return m_horizontal; }

private:
    void createGuides();

    QWidget* m_canvas;
    QWidget* m_vertical = nullptr;
    QWidget* m_horizontal = nullptr;
};

} // namespace tessary
