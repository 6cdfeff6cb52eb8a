#include "app/AccountMenuItemCell.h"
#include "app/AccountMenuRowButton.h"
#include "controls/ElidedLabel.h"
#include "controls/Symbols.h"
#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

AccountMenuItemCell::AccountMenuItemCell(QWidget* parent)
    : HighlightingAccountMenuCellView(parent), m_thumbnailView(new QLabel(this)), m_titleTextField(new ElidedLabel(this)),
      m_button(new AccountMenuRowButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(34, 0, 12, 0);
    layout->setSpacing(8);
    m_thumbnailView->setFixedSize(24, 24);
    m_thumbnailView->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_thumbnailView);
    layout->addWidget(m_titleTextField, 1);
    m_button->raise();
}

void AccountMenuItemCell::setSymbol(const QString& name, int size)
{
    const QColor ink = palette().color(QPalette::WindowText);
    const QString key = name + u'/' + QString::number(size) + u'/' + ink.name(QColor::HexArgb);
    if (key == m_symbolKey)
        return;
    m_symbolKey = key;
    m_thumbnailView->setPixmap(Symbols::pixmap(name, size, ink));
}

void AccountMenuItemCell::resizeEvent(QResizeEvent*)
{
    m_button->setGeometry(rect());
}

} // namespace tessary
