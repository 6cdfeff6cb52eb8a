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
    // Takes the colours of the current look again.
    void refreshColor();
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The highlighted field's text in the box's text colour; another field inherits its own again.
    void colorText(QWidget* field, bool highlighted) const;
    // Lays the box over the field where the field is now.
    void follow();
    // The field and its parents up to the view, whose moves and resizes move the field.
    void watch(QWidget* field, bool watched);

    QPointer<QWidget> m_field;
    QColor m_color;
};

} // namespace tessary
