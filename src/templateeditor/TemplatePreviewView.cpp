#include "templateeditor/TemplatePreviewView.h"
#include <QPainter>

namespace tessary {

void TemplatePreviewView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void TemplatePreviewView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

} // namespace tessary
