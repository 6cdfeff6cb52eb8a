#pragma once
#include <QLineEdit>

namespace tessary {

// A borderless line edit that shows its field only while the mouse is over it.
class HoverBorderTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit HoverBorderTextField(QWidget* parent = nullptr);

    bool mouseInside() const { return m_mouseInside; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setMouseInside(bool inside);

    bool m_mouseInside = false;
};

} // namespace tessary
