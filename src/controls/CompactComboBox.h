#pragma once
#include <QComboBox>

namespace tessary {

// A pop-up as wide as a given number of characters and an icon, whatever its entries, like Qt's
// AdjustToMinimumContentsLengthWithIcon. Setting that policy builds the pop-up's list at once,
// which costs more than the rest of the button; here the list waits until it first opens.
class CompactComboBox : public QComboBox {
    Q_OBJECT
public:
    // characters > 0.
    explicit CompactComboBox(int characters, QWidget* parent = nullptr);

    int characters() const { return m_characters; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_characters;
};

} // namespace tessary
