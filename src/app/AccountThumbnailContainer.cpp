#include "app/AccountThumbnailContainer.h"
#include "app/AccountThumbnailButton.h"
#include "controls/ControlKeys.h"
#include "controls/Symbols.h"
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

AccountThumbnailContainer::AccountThumbnailContainer(QWidget* parent)
    : QWidget(parent), m_thumbnailButton(new AccountThumbnailButton(this)), m_chevronImageView(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(m_thumbnailButton);
    layout->addWidget(m_chevronImageView);
    m_chevronImageView->setFixedSize(11, 11);
    // The chevron has no children to hide, so it simply lets presses through to the container.
    m_chevronImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevronImageView->setAccessibleName(QString());
    updateChevron();
}

void AccountThumbnailContainer::updateChevron()
{
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.26f);
    m_chevronImageView->setPixmap(Symbols::pixmap(QString(ControlKeys::chevronDownSymbol), 11, tertiary));
}

void AccountThumbnailContainer::updateHover(bool animated)
{
    if (!window() || !isVisible())
        return;
    const QPoint pointer = QCursor::pos();
    const bool inside = rect().contains(mapFromGlobal(pointer));
    QWidget* topmost = QApplication::widgetAt(pointer);
    m_thumbnailButton->setHovered(inside && topmost && topmost->window() == window(), animated);
}

void AccountThumbnailContainer::mousePressEvent(QMouseEvent* event)
{
    m_thumbnailButton->handlePress(event);
}

void AccountThumbnailContainer::mouseMoveEvent(QMouseEvent* event)
{
    m_thumbnailButton->handleMove(event);
}

void AccountThumbnailContainer::mouseReleaseEvent(QMouseEvent* event)
{
    m_thumbnailButton->handleRelease(event);
}

void AccountThumbnailContainer::enterEvent(QEnterEvent*)
{
    updateHover(true);
}

void AccountThumbnailContainer::leaveEvent(QEvent*)
{
    updateHover(true);
}

void AccountThumbnailContainer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        updateChevron();
    QWidget::changeEvent(event);
}

} // namespace tessary
