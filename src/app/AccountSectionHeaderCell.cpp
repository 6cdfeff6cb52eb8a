#include "app/AccountSectionHeaderCell.h"
#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

AccountSectionHeaderCell::AccountSectionHeaderCell(QWidget* parent)
    : HighlightingAccountMenuCellView(parent), m_titleTextField(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    m_titleTextField->setTextFormat(Qt::PlainText);
    QFont font = m_titleTextField->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    m_titleTextField->setFont(font);
    m_titleTextField->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_titleTextField);
}

} // namespace tessary
