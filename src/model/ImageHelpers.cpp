#include "model/ImageHelpers.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>
#include <cstdio>

namespace tessary {

namespace {
void reportSaveError(const QString& description)
{
    std::fprintf(stderr, "Error saving image: %s\n", qUtf8Printable(description));
}

// Dots per inch of a resolution in dots per metre; none for the default that every new image gets.
std::optional<double> dotsPerInch(int dotsPerMetre, int defaultDotsPerMetre)
{
    if (dotsPerMetre <= 0 || dotsPerMetre == defaultDotsPerMetre)
        return std::nullopt;
    const double dpi = dotsPerMetre * 0.0254;
    // Dots per metre are whole numbers, so 72 dpi arrives as 72.009.
    return std::abs(dpi - std::round(dpi)) < 0.05 ? std::round(dpi) : dpi;
}

double points(int pixels, std::optional<double> dpi)
{
    return dpi ? pixels * 72.0 / *dpi : pixels;
}

// Holds a document only while it is used; closing it also frees what a failed load kept.
class PdfFile {
public:
    explicit PdfFile(const QString& path) : m_ok(m_document.load(path) == QPdfDocument::Error::None && m_document.pageCount() > 0) {}
    ~PdfFile() { m_document.close(); }
    std::optional<QSizeF> firstPageSize() const
    {
        if (!m_ok)
            return std::nullopt;
        const QSizeF size = m_document.pagePointSize(0);
        return size.width() > 0 && size.height() > 0 ? std::optional<QSizeF>(size) : std::nullopt;
    }
    QImage render(QSize size) { return m_document.render(0, size); }

private:
    QPdfDocument m_document;
    bool m_ok;
};

QImage readPdfPage(const QString& path)
{
    PdfFile document(path);
    const auto points = document.firstPageSize();
    if (!points || points->width() < 1 || points->height() < 1)
        return {};
    QSizeF size = *points;
    // Large enough for any stored picture, small enough for the allocation limit.
    const double largest = 4096;
    if (size.width() > largest || size.height() > largest)
        size.scale(largest, largest, Qt::KeepAspectRatio);
    return document.render(size.toSize());
}

bool startsLikePdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}
} // namespace

std::optional<QSizeF> pdfPointSize(const QString& path)
{
    return PdfFile(path).firstPageSize();
}

QSizeF imagePointSize(const QImage& image)
{
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    return QSizeF(points(image.width(), dotsPerInch(image.dotsPerMeterX(), fresh.dotsPerMeterX())),
                  points(image.height(), dotsPerInch(image.dotsPerMeterY(), fresh.dotsPerMeterY())));
}

QImage readImage(const QString& path)
{
    // A missing file would otherwise be tried by two readers and the PDF check in turn.
    if (!QFileInfo::exists(path))
        return {};
    // Frames are compared by the sizes their headers give; only the chosen one is decoded, so a
    // file of many frames costs no more than one.
    int widestFrame = 0;
    {
        QImageReader sizes(path);
        int widestWidth = -1;
        const int frames = std::max(1, sizes.imageCount());
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0 && !sizes.jumpToImage(frame))
                break;
            const QSize size = sizes.size();
            if (size.isValid() && size.width() > widestWidth) {
                widestWidth = size.width();
                widestFrame = frame;
            }
        }
    }
    QImageReader reader(path);
    reader.setAllocationLimit(imageAllocationLimitMegabytes);
    QImage widest;
    if (widestFrame == 0 || reader.jumpToImage(widestFrame))
        widest = reader.read();
    if (widest.isNull()) {
        if (!startsLikePdf(path))
            return {};
        widest = readPdfPage(path);
    }
    if (widest.colorSpace().isValid() && widest.colorSpace() != QColorSpace(QColorSpace::SRgb))
        widest.convertToColorSpace(QColorSpace::SRgb);
    return widest;
}

std::optional<QImage> scaledImage(const QImage& image, QSizeF maxSize)
{
    if (maxSize.width() > image.width() && maxSize.height() > image.height())
        return image;
    if (image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    const double widthRatio = maxSize.width() / image.width();
    const double heightRatio = maxSize.height() / image.height();
    const double ratio = std::min(widthRatio, heightRatio);
    // The limiting side takes the limit itself: width x (limit / width) can fall a hair short in
    // doubles and floor to one pixel less (561 pixels scaled to 512 gave 511).
    const double width = ratio == widthRatio ? std::floor(maxSize.width()) : std::floor(image.width() * ratio);
    const double height = ratio == heightRatio ? std::floor(maxSize.height()) : std::floor(image.height() * ratio);
    return drawnImage(image, QSizeF(width, height));
}

std::optional<QImage> drawnImage(const QImage& image, QSizeF size)
{
    const double width = std::floor(size.width());
    const double height = std::floor(size.height());
    if (!(width >= 1 && height >= 1) || width * height * 4 > imageAllocationLimitMegabytes * 1024.0 * 1024.0)
        return std::nullopt;
    QImage bitmap(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    painter.end();
    return bitmap;
}

std::optional<QByteArray> encodedImage(const QImage& image, const char* fileType, std::optional<QSizeF> size)
{
    QImage bitmap = image;
    // The bitmap has the given size in whole pixels, rounded toward zero.
    if (size && !(std::trunc(size->width()) == image.width() && std::trunc(size->height()) == image.height())) {
        auto resized = drawnImage(image, *size);
        if (!resized) {
            reportSaveError(QStringLiteral("The image cannot be drawn at that size."));
            return std::nullopt;
        }
        bitmap = std::move(*resized);
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (bitmap.isNull() || !bitmap.save(&buffer, fileType)) {
        reportSaveError(QStringLiteral("The image cannot be encoded."));
        return std::nullopt;
    }
    return encoded;
}

bool writeImage(const QImage& image, const QString& path, const char* fileType, std::optional<QSizeF> size)
{
    const auto encoded = encodedImage(image, fileType, size);
    if (!encoded)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!DataFolder::ensurePrivateFolder(folder)) {
        reportSaveError(QStringLiteral("The folder %1 cannot be created.").arg(folder));
        return false;
    }
    QString error;
    if (!DurableFile::write(path, *encoded, &error)) {
        reportSaveError(error);
        return false;
    }
    return true;
}

void drawImageFitted(QPainter& painter, const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return;
    const QSizeF size = imagePointSize(image);
    if (!(size.width() > 0 && size.height() > 0))
        return;
    const double ratio = std::min(rect.width() / size.width(), rect.height() / size.height());
    const QSizeF drawn(std::floor(size.width() * ratio), std::floor(size.height() * ratio));
    const QPointF origin(rect.x() + (rect.width() - drawn.width()) / 2, rect.y() + (rect.height() - drawn.height()) / 2);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(QRectF(origin, drawn), image);
    painter.restore();
}

} // namespace tessary
