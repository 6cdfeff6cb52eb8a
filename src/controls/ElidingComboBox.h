#pragma once
#include <QComboBox>

class QStyleOptionComboBox;

namespace tessary {

// A pop-up button whose chosen entry, a name the user typed, ends in "…" when it is wider than
// the button, where QComboBox cuts it off mid-letter.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The text the button shows for its current entry at its current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText(const QStyleOptionComboBox& option) const;
};

} // namespace tessary
