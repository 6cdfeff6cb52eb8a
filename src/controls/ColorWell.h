#pragma once
#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <QColorDialog>

namespace tessary {

// A button showing a colour; a click opens a colour dialog, and the chosen colour is taken over
// and reported through colorChosen only when the dialog is accepted.
class ColorWell : public QPushButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Shows a colour without reporting it.
    void setColor(const QColor& color);

    // The open dialog, none while closed.
    QColorDialog* dialog() const { return m_dialog; }
    // The open dialog stays open, but what it chooses no longer reaches the well.
    void letGoOfDialog();

    QSize sizeHint() const override;

signals:
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QColor m_color = Qt::white;
    QPointer<QColorDialog> m_dialog;
};

} // namespace tessary
