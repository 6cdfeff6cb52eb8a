#include "app/AccountMenuProfileCellSettingsButton.h"
#include "app/AccountMenuProfileCell.h"
#include "controls/ControlKeys.h"
#include "controls/Symbols.h"
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

AccountMenuProfileCellSettingsButton::AccountMenuProfileCellSettingsButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void AccountMenuProfileCellSettingsButton::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

AccountMenuProfileCell* AccountMenuProfileCellSettingsButton::cell() const
{
    return qobject_cast<AccountMenuProfileCell*>(parentWidget());
}

void AccountMenuProfileCellSettingsButton::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    Symbols::icon(QString(ControlKeys::menuSettingsImage), palette().color(QPalette::WindowText)).paint(&painter, rect());
}

void AccountMenuProfileCellSettingsButton::mousePressEvent(QMouseEvent* event)
{
    if (auto* row = cell())
        row->beginSettingsButtonPress();
    QAbstractButton::mousePressEvent(event);
}

void AccountMenuProfileCellSettingsButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    if (auto* row = cell())
        row->updateSettingsButtonHover(event->globalPosition().toPoint());
}

void AccountMenuProfileCellSettingsButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The standard release rules send the action; the row's pressed look ends after it.
    QPointer<AccountMenuProfileCell> row(cell());
    QAbstractButton::mouseReleaseEvent(event);
    if (row)
        row->resetSettingsButtonBackground();
}

} // namespace tessary
