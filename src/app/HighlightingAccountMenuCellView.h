#pragma once
#include <QWidget>

class QPropertyAnimation;

namespace tessary {

// An account-menu row that washes itself faintly with the menu tint while the pointer is over it.
class HighlightingAccountMenuCellView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double highlightOpacity READ highlightOpacity WRITE setHighlightOpacity)
public:
    static constexpr double highlightedOpacity = 0.05;
    static constexpr int animationMilliseconds = 160;

    explicit HighlightingAccountMenuCellView(QWidget* parent = nullptr);
    ~HighlightingAccountMenuCellView() override;

    bool showsHighlightOnMouseover() const { return m_showsHighlightOnMouseover; }
    void setShowsHighlightOnMouseover(bool on) { m_showsHighlightOnMouseover = on; }
    bool mouseInside() const { return m_mouseInside; }
    virtual void setMouseInside(bool inside);
    // The row the arrow keys have reached, ringed: the pointer's faint wash would not show it.
    bool isKeyboardRow() const { return m_keyboardRow; }
    void setKeyboardRow(bool on);

    double highlightOpacity() const { return m_highlightOpacity; }
    void setHighlightOpacity(double opacity);

protected:
    // Animates a property of this cell or of one of its parts to a value.
    static void animate(QPropertyAnimation* animation, double to);
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_showsHighlightOnMouseover = true;
    bool m_mouseInside = false;
    bool m_keyboardRow = false;
    double m_highlightOpacity = 0;
    QPropertyAnimation* m_highlight;
};

} // namespace tessary
