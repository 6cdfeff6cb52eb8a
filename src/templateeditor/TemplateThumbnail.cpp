#include "templateeditor/TemplateThumbnail.h"
#include "invoicerender/InvoiceView.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/db/Database.h"
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
int roundedSide(double side)
{
    return std::isfinite(side) ? int(std::lround(side)) : 0;
}
} // namespace

QSize TemplateThumbnail::fittedSize(QSizeF page)
{
    double width = page.width();
    double height = page.height();
    if (width > maxSide) {
        height = height * maxSide / width;
        width = maxSide;
    }
    if (height > maxSide) {
        width = width * maxSide / height;
        height = maxSide;
    }
    return QSize(roundedSide(width), roundedSide(height));
}

QSize TemplateThumbnail::shownSize(QSizeF picture)
{
    double width = picture.width();
    double height = picture.height();
    if (width > shownWidth) {
        height = height * shownWidth / width;
        width = shownWidth;
    }
    if (height > shownHeight) {
        width = width * shownHeight / height;
        height = shownHeight;
    }
    return QSize(roundedSide(width), roundedSide(height));
}

QImage TemplateThumbnail::render(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    if (!invoiceTemplate || invoiceTemplate->isInvalidated())
        return QImage();
    const QSizeF page = invoiceTemplate->paperSize();
    const QSize size = fittedSize(page);
    if (size.width() <= 0 || size.height() <= 0 || page.width() <= 0 || page.height() <= 0)
        return QImage();
    InvoiceView view;
    view.setTemplate(invoiceTemplate);
    view.setPageSize(page);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(size.width() / page.width(), size.height() / page.height());
    view.drawPage(painter, QRectF(QPointF(0, 0), page));
    painter.end();
    return image;
}

bool TemplateThumbnail::renderAndStore(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate,
                                       const db::TokenList& withoutNotifying)
{
    const QImage image = render(invoiceTemplate);
    if (image.isNull())
        return false;
    std::shared_ptr<StoredImage> record = aliveOrNone(invoiceTemplate->previewImage());
    if (!record)
        return false;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    record->setImage(image, false);
    database.commitWrite(withoutNotifying);
    return true;
}

} // namespace tessary
