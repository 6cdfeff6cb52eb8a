#pragma once
#include <QPointer>
#include <QWidget>

namespace tessary {

// The rounded accent box behind the field that typed digits go to. It lies under every other
// child of its view and lets clicks through.
class InputHighlight : public QWidget {
    Q_OBJECT
public:
    explicit InputHighlight(QWidget* view);

    // Shows the box 2 points larger than the field on every side; a null field hides it.
    void showOn(QWidget* field);
    QWidget* field() const { return m_field; }
    // Takes the current system accent colour again.
    void refreshColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_field;
    QColor m_color;
};

} // namespace tessary
