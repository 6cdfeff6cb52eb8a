#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>
#include <vector>

class QPropertyAnimation;
class QWidget;

namespace tessary {

class CategoryButton;
class CategoryButtonResponder;

// Turns a row of category buttons into a one-of-many switch over a dark track, with a highlight
// that slides under the chosen button. The responder decides what a choice does and moves the
// highlight through setSelectedIndex().
class CategoryButtonController : public QObject {
    Q_OBJECT
public:
    CategoryButtonController(QWidget* backgroundView, std::optional<QColor> trackColor,
                             std::optional<QColor> highlightColor);
    ~CategoryButtonController() override;

    const std::vector<CategoryButton*>& buttons() const { return m_buttons; }
    // Each button's tag is its index; the highlight starts under button 0.
    void setButtons(const std::vector<CategoryButton*>& buttons);

    CategoryButtonResponder* target() const { return m_target; }
    void setTarget(CategoryButtonResponder* target) { m_target = target; }

    int selectedIndex() const { return m_selectedIndex; }
    // Moves the highlight under that button and turns on that button alone.
    void setSelectedIndex(int index);

    // Where the highlight rests (or is sliding to), in the background view's coordinates.
    QRect highlightFrame() const { return m_highlightFrame; }
    QWidget* backgroundLayer() const { return m_highlight; }
    QWidget* backgroundView() const { return m_backgroundView; }

    // A button's frame less 2 points at the sides and 4 at the top and bottom.
    static QRect highlightFrame(const QRect& buttonFrame) { return buttonFrame.adjusted(2, 4, -2, -4); }

    void categoryButtonAction(CategoryButton* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeHighlight(bool animated);
    void showButtonStates();

    QPointer<QWidget> m_backgroundView;
    QWidget* m_track;
    QWidget* m_highlight;
    QPropertyAnimation* m_slide;
    std::vector<CategoryButton*> m_buttons;
    CategoryButtonResponder* m_target = nullptr;
    int m_selectedIndex = 0;
    QRect m_highlightFrame;
};

} // namespace tessary
