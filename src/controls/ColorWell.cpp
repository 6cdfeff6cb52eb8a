#include "controls/ColorWell.h"
#include "controls/PixelFrame.h"
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tessary {

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor& color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    update();
}

QSize ColorWell::sizeHint() const
{
    return QSize(44, 24);
}

void ColorWell::letGoOfDialog()
{
    if (m_dialog)
        m_dialog->disconnect(this);
    m_dialog = nullptr;
}

void ColorWell::openDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    auto* dialog = new QColorDialog(m_color, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog everywhere, so the alpha channel and the accept step are the same on every desktop.
    dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
        if (!chosen.isValid())
            return;
        m_color = chosen;
        update();
        emit colorChosen(chosen);
    });
    m_dialog = dialog;
    dialog->open();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    if (m_color.alpha() < 255) {
        // A see-through colour lies over a checker board, so its transparency shows.
        const int cell = 4;
        for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
            for (int x = swatch.left(); x <= swatch.right(); x += cell) {
                const bool dark = ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2;
                painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), dark ? QColor(190, 190, 190) : Qt::white);
            }
    }
    painter.fillRect(swatch, m_color);
    const QColor outline = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setOpacity(isEnabled() ? 0.5 : 0.25);
    // The outline of a usable swatch as fills: a stroke under opacity costs more than the
    // drawing. A swatch too small for that keeps the stroke.
    if (swatch.width() < 3 || swatch.height() < 3) {
        painter.setPen(outline);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        return;
    }
    fillPixelFrame(painter, QRectF(swatch), outline);
}

} // namespace tessary
