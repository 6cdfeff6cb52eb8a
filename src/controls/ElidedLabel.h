#pragma once
#include <QLabel>

namespace tessary {

// One line of text the user typed: it shows what fits in the label's width and ends the rest
// with an ellipsis. It asks for no more than an ellipsis' room, so a long name never widens its
// window; text() stays whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn at the label's present width.
    QString shownText() const;
    // Hovering an elided text shows it whole; measured only then, not on every change.
    void setWholeTextToolTip(bool shown) { m_wholeTextToolTip = shown; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;

    bool m_wholeTextToolTip = false;
};

} // namespace tessary
