#include "controls/CompactComboBox.h"
#include <QStyleOptionComboBox>
#include <QtMath>

namespace tessary {

CompactComboBox::CompactComboBox(int characters, QWidget* parent) : QComboBox(parent), m_characters(characters) {}

QSize CompactComboBox::sizeHint() const
{
    // The room for the characters and an icon beside them, framed by the style.
    const QFontMetrics metrics = fontMetrics();
    QSize contents(m_characters * metrics.horizontalAdvance(u'X') + iconSize().width() + 4,
                   std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    contents.setHeight(std::max(contents.height(), iconSize().height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize CompactComboBox::minimumSizeHint() const { return sizeHint(); }

} // namespace tessary
