#pragma once
#include <QAbstractButton>

namespace tessary {

class AccountMenuProfileCell;

// The settings button at the end of a profile row; invisible until the pointer enters the row. While
// pressed, the row's background behind it follows the pointer on and off the button.
class AccountMenuProfileCellSettingsButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit AccountMenuProfileCellSettingsButton(QWidget* parent = nullptr);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AccountMenuProfileCell* cell() const;
    double m_opacity = 0;
};

} // namespace tessary
