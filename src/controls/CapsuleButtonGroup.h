#pragma once
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QFrame;

namespace tessary {

// Icon buttons side by side in a capsule, divided by thin lines; the usual form adds an item with
// "plus" and pulls down a menu of further items with a chevron.
class CapsuleButtonGroup : public QWidget {
    Q_OBJECT
public:
    explicit CapsuleButtonGroup(std::vector<QAbstractButton*> buttons, QWidget* parent = nullptr);

    const std::vector<QAbstractButton*>& buttons() const { return m_buttons; }
    const std::vector<QFrame*>& separators() const { return m_separators; }
    QMenu* pullDownMenu() const { return m_pullDownMenu; }
    void setPullDownMenu(QMenu* menu) { m_pullDownMenu = menu; }
    // The border and shadow of the drawn look; the later systems' glass has neither.
    bool hasBorder() const { return m_border; }

    // Shows the menu under the group, the sender held down until it closes.
    void showPullDownMenu(QAbstractButton* sender);
    // Where the menu's top-left corner goes, in the group's coordinates: under its left edge, or
    // ending at its right edge when the group lies in the right half of its window.
    QPoint pullDownMenuPosition(int menuWidth) const;

    static constexpr int separatorHeight = 14;
    static constexpr int buttonHeight = 28;
    static constexpr int menuGap = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> m_buttons;
    std::vector<QFrame*> m_separators;
    QPointer<QMenu> m_pullDownMenu;
    bool m_border = false;
};

// A borderless icon button, `width` wide and 28 high, drawing its template image in the label
// colour over a faint capsule while pressed.
QAbstractButton* makeCapsuleButton(const QPixmap& templateImage, int width);
// "plus" and the chevron of the menu in one group.
CapsuleButtonGroup* makeAddButtonGroup(const QString& title, std::function<void()> action, QMenu* menu,
                                       QWidget* parent = nullptr);

} // namespace tessary
