/*
 * Builds mouse cursors from pictures in the program's resources, each with a soft shadow behind
 * it. cursorFromBundleImage loads a picture and its optional property list, make turns these into
 * shadow settings and a hot spot, and addingCursorShadow paints the enlarged image. Sizes, offsets
 * and the hot spot are in points, while painting happens in pixels, which are points times the
 * device pixel ratio. The padding added around the picture also has to be added to the hot spot.
 */
#include "invoicerender/ResizeCursor.h"
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <vector>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found in
// the global one.
static void initCursorResources()
{
    Q_INIT_RESOURCE(cursors);
}

namespace tessary {

namespace {
const QSize missingPictureSize(16, 16);

// Accepts a real or an integer, so a list may hold 2 as well as 2.0. A missing key or another type
// gives none, and the caller keeps its default.
std::optional<double> numberOf(const PropertyList& settings, const char* key)
{
    const PropertyList* value = settings.valueForKey(QString::fromLatin1(key));
    if (!value)
        return std::nullopt;
    if (auto real = value->real())
        return *real;
    if (auto integer = value->integer())
        return static_cast<double>(*integer);
    return std::nullopt;
}

// All or nothing: unless there are exactly four numbers, in the order red, green, blue, alpha, the
// result is none and the default colour stays whole.
std::optional<QColor> colorOf(const PropertyList& settings)
{
    const PropertyList* value = settings.valueForKey(QStringLiteral("shadowcolor"));
    const PropertyList::Array* parts = value ? value->array() : nullptr;
    if (!parts || parts->size() != 4)
        return std::nullopt;
    double rgba[4];
    for (size_t i = 0; i < 4; ++i) {
        const PropertyList& part = (*parts)[i];
        const auto number = part.real() ? part.real() : part.integer() ? std::optional<double>(*part.integer()) : std::nullopt;
        if (!number)
            return std::nullopt;
        // Keeps each part in the range that QColor::fromRgbF accepts.
        rgba[i] = std::clamp(*number, 0.0, 1.0);
    }
    return QColor::fromRgbF(static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2]),
                            static_cast<float>(rgba[3]));
}

// A box blur of the alpha channel, three passes each way, close to a Gaussian of that radius.
void blurAlpha(std::vector<float>& alpha, int width, int height, double radius)
{
    // The reach of one pass to either side, in pixels. A radius of 1.8 gives 1.8 / 1.7 = 1.06, so
    // 1; at ratio 2 the radius is 3.6 and the reach 2. Small radii round to 0 and leave the alpha
    // as it is.
    const int r = std::max(0, static_cast<int>(std::lround(radius / 1.7)));
    if (r == 0)
        return;
    std::vector<float> line;
    // Blurs count lines of the given length. The accessor returns a reference, so the same code
    // reads and writes rows or columns.
    auto pass = [&](int count, int length, auto at) {
        line.resize(static_cast<size_t>(length));
        for (int i = 0; i < count; ++i) {
            // The line is copied first, since the sums need the old values of neighbours that are
            // already overwritten in place.
            for (int j = 0; j < length; ++j)
                line[static_cast<size_t>(j)] = at(i, j);
            for (int j = 0; j < length; ++j) {
                float sum = 0;
                for (int k = j - r; k <= j + r; ++k)
                    if (k >= 0 && k < length)
                        sum += line[static_cast<size_t>(k)];
                // Divided by the full window even at the border, so what lies outside counts as
                // transparent and the shadow fades there.
                at(i, j) = sum / static_cast<float>(2 * r + 1);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(height, width, [&](int y, int x) -> float& { return alpha[static_cast<size_t>(y * width + x)]; });
        pass(width, height, [&](int x, int y) -> float& { return alpha[static_cast<size_t>(y * width + x)]; });
    }
}
} // namespace

ResizeCursor::Shadowed ResizeCursor::addingCursorShadow(const QImage& picture, const QColor& color, double offsetX,
                                                        double offsetY, double blur, double devicePixelRatio)
{
    // Padding is the same on opposite sides, whatever the offset's sign. With offsets 0 and -1 and
    // a blur of 1.8 it is 2 across and ceil(2.8) = 3 down, so a 16 by 16 picture grows to 20 by 22
    // points, or 40 by 44 pixels at ratio 2.
    Shadowed result;
    result.padX = static_cast<int>(std::ceil(std::fabs(offsetX) + blur));
    result.padY = static_cast<int>(std::ceil(std::fabs(offsetY) + blur));
    const QSizeF points = picture.deviceIndependentSize();
    const QSizeF total(points.width() + 2 * result.padX, points.height() + 2 * result.padY);
    const double s = devicePixelRatio;
    const QSize pixels(static_cast<int>(total.width() * s), static_cast<int>(total.height() * s));
    const QRectF target(result.padX * s, result.padY * s, points.width() * s, points.height() * s);

    QImage source(pixels, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixels are read below.
        QPainter painter(&source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture);
    }
    // The shadow: the picture's coverage, blurred, moved and tinted.
    std::vector<float> alpha(static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height()), 0.0f);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            alpha[static_cast<size_t>(y * pixels.width() + x)] = static_cast<float>(qAlpha(source.pixel(x, y))) / 255.0f;
    blurAlpha(alpha, pixels.width(), pixels.height(), blur * s);
    // Not premultiplied, unlike the other two images, because setPixel is given the plain colour
    // with its alpha beside it.
    QImage shadow(pixels, QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            // Coverage times the colour's own alpha: a fully covered pixel at 0.65 gets 166 of
            // 255.
            const float a = alpha[static_cast<size_t>(y * pixels.width() + x)] * static_cast<float>(color.alphaF());
            shadow.setPixel(x, y, qRgba(color.red(), color.green(), color.blue(), static_cast<int>(std::lround(a * 255))));
        }

    result.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::transparent);
    {
        QPainter painter(&result.image);
        // Offsets are positive upwards; the image's y grows downwards.
        painter.drawImage(QPointF(offsetX * s, -offsetY * s), shadow);
        // Painted last, so the picture covers its shadow.
        painter.drawImage(QPointF(0, 0), source);
    }
    // Set only after painting: earlier, the painter would have taken the pixel coordinates above
    // for points and scaled them again.
    result.image.setDevicePixelRatio(s);
    return result;
}

ResizeCursor::Made ResizeCursor::make(const QImage& picture, const std::optional<PropertyList>& settings,
                                      double devicePixelRatio)
{
    QImage source = picture;
    // A null picture becomes a transparent one, so the sizes below are never zero for want of a
    // file and a cursor still results.
    if (source.isNull()) {
        source = QImage(missingPictureSize, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::transparent);
    }
    const QSizeF points = source.deviceIndependentSize();
    QPointF hot(points.width() / 2, points.height() / 2);
    QColor color = QColor::fromRgbF(0, 0, 0, 0.65f);
    double offsetX = 0;
    double offsetY = -1.0;
    double blur = 1.8;
    if (settings && settings->dictionary()) {
        // Each setting falls back on its own, so a list may name just the ones it changes.
        color = colorOf(*settings).value_or(color);
        offsetX = numberOf(*settings, "shadowoffsetx").value_or(offsetX);
        offsetY = numberOf(*settings, "shadowoffsety").value_or(offsetY);
        blur = numberOf(*settings, "blur").value_or(blur);
        const auto hotX = numberOf(*settings, "hotx");
        const auto hotY = numberOf(*settings, "hoty");
        // One coordinate alone is ignored and the centre stays.
        if (hotX && hotY)
            hot = QPointF(*hotX, *hotY);
    }
    Made made;
    made.shadowed = addingCursorShadow(source, color, offsetX, offsetY, blur, devicePixelRatio);
    // Moves the hot spot along with the picture inside the padding: the centre (8, 8) of a 16 by
    // 16 picture with padding 2 and 3 becomes (10, 11).
    made.hotSpot = QPoint(made.shadowed.padX + static_cast<int>(std::lround(hot.x())),
                          made.shadowed.padY + static_cast<int>(std::lround(hot.y())));
    return made;
}

QCursor ResizeCursor::cursorFromBundleImage(const QString& name, double devicePixelRatio)
{
    initCursorResources();
    const QImage picture(QStringLiteral(":/cursors/%1.png").arg(name));
    std::optional<PropertyList> settings;
    QFile list(QStringLiteral(":/cursors/%1.plist").arg(name));
    // Without a list the settings stay unset, and make uses its defaults.
    if (list.open(QIODevice::ReadOnly))
        settings = PropertyList::read(list.readAll());
    const Made made = make(picture, settings, devicePixelRatio);
    return QCursor(QPixmap::fromImage(made.shadowed.image), made.hotSpot.x(), made.hotSpot.y());
}

} // namespace tessary
