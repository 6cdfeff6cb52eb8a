/*
 * Paints a layout item's text, shape or picture on a page and tells how far its drawing reaches.
 * Pictures take one of two ways: for print or PDF the file is read and drawn at full size each
 * time, while on screen a scaled copy is looked up in the image cache and made on a miss. Nothing
 * here removes a cache entry, so a changed picture appears on screen only after the cache's owner
 * has dropped the old one. Painter state changed here is saved and restored around the drawing.
 */
#include "invoicerender/ElementDrawing.h"
#include "invoicerender/DecodedPicture.h"
#include "invoicerender/ElementColor.h"
#include "invoicerender/PlaceholderReplacement.h"
#include "invoicerender/PreparedTextCache.h"
#include "model/Client.h"
#include "model/ImageHelpers.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
// Pictures in items smaller than this either way keep their own size.
constexpr int64_t fittedPictureMinimum = 128;

// A logo or client image is not taken from the item but found through the invoice's job and
// client, and for the logo the client's profile. A break anywhere in that chain gives null, which
// loadPicture turns into a null image.
std::shared_ptr<StoredImage> pictureRecord(const InvoiceTemplateElement& element, const std::shared_ptr<Invoice>& invoice)
{
    const int64_t subType = element.subType();
    if (subType != InvoiceTemplateElement::profileLogoSubType && subType != InvoiceTemplateElement::clientImageSubType)
        return aliveOrNone(element.image());
    auto job = BaseObject::isAlive(invoice) ? aliveOrNone(invoice->job()) : nullptr;
    auto client = job ? aliveOrNone(job->client()) : nullptr;
    if (!client)
        return nullptr;
    if (subType == InvoiceTemplateElement::clientImageSubType)
        return aliveOrNone(client->clientImage());
    auto profile = aliveOrNone(client->profile());
    return profile ? aliveOrNone(profile->logoImage()) : nullptr;
}

QImage loadPicture(const std::shared_ptr<StoredImage>& record)
{
    if (!record)
        return {};
    const QString file = record->fileURL();
    return file.isEmpty() ? QImage() : readImage(file);
}

void drawMissingPicture(QPainter& painter, const QRectF& frame)
{
    painter.save();
    painter.setPen(QPen(QColor(0, 0, 0, 128), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
    painter.restore();
}

// The size at which a picture is kept for the screen.
QSizeF keptSize(const InvoiceTemplateElement& element, QSizeF picture)
{
    // One short side is enough to keep the picture's own size; drawAspectFit still fits it to the
    // frame when it is drawn.
    if (element.w() < fittedPictureMinimum || element.h() < fittedPictureMinimum)
        return picture;
    const double w = static_cast<double>(element.w());
    const double h = static_cast<double>(element.h());
    // The size only ever shrinks, first to the item's width and then to its height, keeping the
    // proportions. In a 200 by 200 item, a 400 by 800 picture becomes 200 by 400 and then 100 by
    // 200.
    QSizeF size = picture;
    if (w < size.width())
        size = QSizeF(w, w / size.width() * size.height());
    if (h < size.height())
        size = QSizeF(h / size.height() * size.width(), h);
    return size;
}

// Halves move away from zero, so -0.5 gives -1. drawingFrame needs this, as rounding to 0 would
// leave a one-point outline outside its rectangle.
double roundedHalfAway(double value)
{
    return std::round(value);
}
} // namespace

bool ElementDrawing::isPrinting(const QPainter& painter)
{
    if (painter.device() && painter.device()->devType() == QInternal::Printer)
        return true;
    // The engine is asked as well, because a PDF can be written through a device that is not a
    // printer.
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

void ElementDrawing::drawText(QPainter& painter, InvoiceTemplateElement& element,
                              const std::shared_ptr<Invoice>& invoice, int64_t pageNumber, int64_t totalPages,
                              PreparedTextCache& texts)
{
    if (element.text().isEmpty())
        return;
    const QRectF frame = element.frame();
    painter.save();
    // Intersecting keeps the clip the caller has set, such as the area being repainted, instead of
    // replacing it.
    painter.setClipRect(frame, Qt::IntersectClip);
    const AttributedText& text = BaseObject::isAlive(invoice)
                                     ? replacedText(element, *invoice, pageNumber, totalPages)
                                     : element.tokenString();
    texts.draw(painter, element.id(), text, frame);
    painter.restore();
}

// A positive inset shrinks the outline on all four sides and a negative one grows it. Subtypes
// other than oval and rounded rectangle give a plain rectangle.
QPainterPath ElementDrawing::shapePath(const InvoiceTemplateElement& element, double inset)
{
    const QRectF frame = element.frame();
    const QRectF r = frame.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    switch (element.subType()) {
    case InvoiceTemplateElement::ovalSubType:
        path.addEllipse(r);
        break;
    case InvoiceTemplateElement::roundedRectangleSubType: {
        const double radius = static_cast<double>(element.radius());
        // The radius is limited by the frame and not by the inset rectangle, so fill and outline
        // get the same corners. A radius of 20 on a 100 by 30 frame becomes 15, half the shorter
        // side.
        const double a = std::max(0.0, std::min(radius, frame.width() * 0.5));
        const double b = std::max(0.0, std::min(radius, frame.height() * 0.5));
        const double rho = std::min(a, b);
        path.addRoundedRect(r, rho, rho);
        break;
    }
    default:
        path.addRect(r);
        break;
    }
    return path;
}

void ElementDrawing::drawShape(QPainter& painter, const InvoiceTemplateElement& element)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The fill comes first because the outline, centred on the path's edge, has to cover the
    // fill's border.
    painter.fillPath(shapePath(element, 0), elementColor(element.colorData()));
    if (element.lineWidth() > 0) {
        // Odd widths sit on the frame grown by half a point, so that whole-point edges stay crisp.
        const bool odd = element.lineWidth() % 2 != 0;
        QPen pen(elementColor(element.strokeColorData()), element.effectiveLineWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(shapePath(element, odd ? -0.5 : 0), pen);
    }
    painter.restore();
}

void ElementDrawing::drawAspectFit(QPainter& painter, const QImage& image, QSizeF nominalSize, const QRectF& rect)
{
    // Written as a negated comparison, the test also turns away sizes that are not numbers, before
    // the divisions below.
    if (image.isNull() || !(nominalSize.width() > 0 && nominalSize.height() > 0))
        return;
    // The smaller ratio lets the whole picture fit. For 400 by 300 in a 100 by 100 frame k is
    // 0.25, the drawn size 100 by 75, and the picture starts 12.5 points below the frame's top.
    const double k = std::min(rect.width() / nominalSize.width(), rect.height() / nominalSize.height());
    const QSizeF drawn(std::floor(nominalSize.width() * k), std::floor(nominalSize.height() * k));
    const QPointF origin(rect.x() + (rect.width() - drawn.width()) * 0.5, rect.y() + (rect.height() - drawn.height()) * 0.5);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(origin, drawn), image);
    painter.restore();
}

void ElementDrawing::drawImage(QPainter& painter, const InvoiceTemplateElement& element,
                               const std::shared_ptr<Invoice>& invoice, ImageCache& imageCache, DecodedPicture* handed)
{
    const QRectF frame = element.frame();
    if (isPrinting(painter)) {
        const QImage picture = loadPicture(pictureRecord(element, invoice));
        drawAspectFit(painter, picture, QSizeF(picture.size()), frame);
        return;
    }
    // The cache is asked before the record is looked up, so a repaint neither walks the invoice's
    // chain nor reads a file.
    if (const auto cached = imageCache.find(element.id()); cached != imageCache.end()) {
        drawAspectFit(painter, cached->second, cached->second.deviceIndependentSize(), frame);
        return;
    }
    const auto record = pictureRecord(element, invoice);
    // The handed picture counts only if it belongs to this record's file; otherwise the file is
    // read and the handed one is left for another item. Once used it is replaced by an empty one,
    // which lets go of its pixels.
    QImage picture = handed && record ? handed->imageOf(record->fileURL()) : QImage();
    if (picture.isNull())
        picture = loadPicture(record);
    else
        *handed = DecodedPicture();
    // An item without a picture is marked with a crossed box only where there is no live invoice;
    // on an invoice it leaves its place empty.
    if (picture.isNull()) {
        if (!BaseObject::isAlive(invoice))
            drawMissingPicture(painter, frame);
        return;
    }
    // The size is in points and the copy in device pixels: 200 by 150 points on a device of ratio
    // 2 are kept as 400 by 300 pixels.
    const QSizeF size = keptSize(element, imagePointSize(picture));
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto copy = scaledImage(picture, size * scale);
    if (!copy || copy->isNull())
        return;
    // Taken from the copy's real width, the ratio makes deviceIndependentSize give these points
    // back when a later paint finds the copy in the cache.
    copy->setDevicePixelRatio(copy->width() / size.width());
    imageCache[element.id()] = *copy;
    drawAspectFit(painter, *copy, size, frame);
}

QRectF ElementDrawing::drawingFrame(const InvoiceTemplateElement& element)
{
    // Every item on the page is tested against each paint's area: its fields are read once.
    const QRectF frame = element.frame();
    // The width comes from the frame already read, so the item is not asked for its frame a second
    // time.
    const double e = InvoiceTemplateElement::effectiveLineWidth(frame.size(), element.lineWidth());
    // An effective width of 1 grows the frame by 1 and a width of 3 by 2. That is just what
    // drawShape needs for odd widths, whose path already lies half a point outside the frame.
    const double d = roundedHalfAway(-0.5 * e);
    return frame.adjusted(d, d, -d, -d);
}

} // namespace tessary
