/*
 * Draws a template's page into a small image and stores it as the template's preview. Both size
 * methods share one fitting rule, first for the stored picture and then for the smaller one a tile
 * shows. renderAndStore() draws before it opens the write, so a page that cannot be drawn costs no
 * transaction.
 */
#include "templateeditor/TemplateThumbnail.h"
#include "invoicerender/InvoiceView.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/db/Database.h"
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
// An infinite or undefined side becomes 0, which render() then turns into a null image.
int roundedSide(double side)
{
    return std::isfinite(side) ? int(std::lround(side)) : 0;
}

// Narrowed to the width first, then to the height, never enlarged.
QSize fitted(QSizeF size, double maxWidth, double maxHeight)
{
    double width = size.width();
    double height = size.height();
    if (width > maxWidth) {
        height = height * maxWidth / width;
        width = maxWidth;
    }
    if (height > maxHeight) {
        width = width * maxHeight / height;
        height = maxHeight;
    }
    return QSize(roundedSide(width), roundedSide(height));
}
} // namespace

QSize TemplateThumbnail::fittedSize(QSizeF page)
{
    return fitted(page, maxSide, maxSide);
}

QSize TemplateThumbnail::shownSize(QSizeF picture)
{
    return fitted(picture, shownWidth, shownHeight);
}

QImage TemplateThumbnail::render(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    if (!invoiceTemplate || invoiceTemplate->isInvalidated())
        return QImage();
    const QSizeF page = invoiceTemplate->paperSize();
    const QSize size = fittedSize(page);
    // A long thin page can round to nothing: 1000 by 2 gives a height of 0.26, so 0. The page's
    // own sides are checked as well because the scale below divides by them.
    if (size.width() <= 0 || size.height() <= 0 || page.width() <= 0 || page.height() <= 0)
        return QImage();
    InvoiceView view;
    view.setTemplate(invoiceTemplate);
    view.setPageSize(page);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    // A new QImage holds undefined pixels, so it is cleared before the page is drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Each axis has its own factor because the sides were rounded separately; the page then fills
    // the image to its edges.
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
    // The picture goes into the image record the template already has; none is created here.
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
