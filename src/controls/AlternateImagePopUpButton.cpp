#include "AlternateImagePopUpButton.h"
#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>

namespace tessary {

AlternateImagePopUpButton::AlternateImagePopUpButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void AlternateImagePopUpButton::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void AlternateImagePopUpButton::setAlternateImage(const QPixmap& image)
{
    m_alternateImage = image;
    update();
}

QPixmap AlternateImagePopUpButton::currentImage() const
{
    return isDown() && !m_alternateImage.isNull() ? m_alternateImage : m_image;
}

QPoint AlternateImagePopUpButton::imageOrigin(const QSizeF& frame, const QSizeF& image)
{
    return {static_cast<int>(std::round((frame.width() - image.width()) / 2.0)),
            static_cast<int>(std::round((frame.height() - image.height()) / 2.0))};
}

void AlternateImagePopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionButton::HasMenu;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    const QPixmap image = currentImage();
    if (image.isNull())
        return;
    const QSizeF imageSize = image.deviceIndependentSize();
    painter.drawPixmap(imageOrigin(size(), imageSize), image);
}

} // namespace tessary
