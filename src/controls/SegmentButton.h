#pragma once
#include <QPushButton>

namespace tessary {

// One checkable segment of a row of choices. The chosen segment is filled with the accent colour:
// the style's own checked look is a pressed-in, darker button, which in the dark look reads as
// the one not chosen.
class SegmentButton : public QPushButton {
    Q_OBJECT
public:
    explicit SegmentButton(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
