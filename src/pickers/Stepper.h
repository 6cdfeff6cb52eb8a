#pragma once
#include <QWidget>

class QToolButton;

namespace tessary {

// A pair of small up and down arrows beside a field. Its value has no bounds of its own: the
// picker reads each step as a difference from the part it shows, so a step below 0 (-1) or past
// a field's largest value carries into the next unit. It never takes the keyboard focus.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Sets the value without a signal.
    void setValue(int value) { m_value = value; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    // As a click on an arrow: changes the value by one and signals.
    void stepUp();
    void stepDown();

signals:
    // After every step, also when the owner then puts the value back.
    void stepped();

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_value = 0;
};

} // namespace tessary
