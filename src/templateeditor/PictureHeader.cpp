/*
 * Works out a picture's size in points from its path. A PDF goes to pdfPointSize; for other files
 * the pixel size comes from QImageReader and is multiplied by the points per pixel, using a PNG's
 * own resolution when it has one.
 */
#include "templateeditor/PictureHeader.h"
#include "model/ImageHelpers.h"
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

namespace tessary {

namespace {
// A PNG's resolution chunk comes before its picture data, within the first few chunks.
constexpr qint64 pngHeaderLimit = 1 << 16;

struct DotsPerMetre {
    int x = 0;
    int y = 0;
};

std::optional<DotsPerMetre> pngResolution(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(pngHeaderLimit);
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    qsizetype at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum; the loop needs
    // the first eight bytes in the buffer.
    while (at + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // A length beyond the bytes read cannot be stepped over, so the search ends there.
        if (type == "IDAT" || length > quint32(bytes.size()))
            break;
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= bytes.size()) {
            const char* data = bytes.constData() + at + 8;
            // Unit 1 means per metre; any other value gives just the pixel's proportions, not a
            // resolution.
            if (data[8] != 1)
                break;
            return DotsPerMetre{int(qFromBigEndian<quint32>(data)), int(qFromBigEndian<quint32>(data + 4))};
        }
        // After the signature, a 13-byte header chunk moves the position from 8 to 8 + 8 + 13 + 4
        // = 33.
        at += 8 + qsizetype(length) + 4;
    }
    return std::nullopt;
}
} // namespace

std::optional<QSizeF> pictureNaturalSize(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return pdfPointSize(path);
    QImageReader reader(path);
    const QSize pixels = reader.size();
    if (!pixels.isValid())
        return std::nullopt;
    // One pixel carrying the file's resolution gives the points per pixel by the usual rule.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    // Without a resolution the pixel keeps the one QImage gives a new image.
    if (const auto dpm = pngResolution(path)) {
        pixel.setDotsPerMeterX(dpm->x);
        pixel.setDotsPerMeterY(dpm->y);
    }
    const QSizeF perPixel = imagePointSize(pixel);
    return QSizeF(pixels.width() * perPixel.width(), pixels.height() * perPixel.height());
}

} // namespace tessary
