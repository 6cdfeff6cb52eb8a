#include "support/RecordingDevice.h"
#include "invoicerender/ResizeHandleLook.h"
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// A background of every colour and alpha, so that each blended pixel shows.
QImage noise(QImage::Format format)
{
    QImage image(820, 620, format);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto alpha = format == QImage::Format_RGB32 ? 255 : static_cast<int>(random.bounded(256));
            image.setPixelColor(x, y, QColor(random.bounded(256), random.bounded(256), random.bounded(256), alpha));
        }
    return image;
}

// The copied pictures give the very pixels of the filled discs, wherever the handle lies, under
// any clip, and on whatever the painter does not copy onto.
TEST(ResizeHandleLook, CopiedHandlesHaveTheFilledHandlesPixels)
{
    struct Case {
        QPointF offset;
        bool complexClip;
        double scale;
    };
    const Case cases[] = {
        {{0, 0}, false, 1}, {{3, -7}, false, 1}, {{0, 0}, true, 1}, {{0.5, 0.25}, false, 1}, {{0, 0}, false, 2},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32})
        for (const Case& c : cases) {
            const QImage background = noise(format);
            QImage filled = background;
            QImage drawn = background;
            for (QImage* image : {&filled, &drawn}) {
                QPainter painter(image);
                painter.translate(c.offset);
                painter.scale(c.scale, c.scale);
                if (c.complexClip)
                    painter.setClipRegion(QRegion(0, 0, 400, 300) + QRegion(380, 280, 300, 300, QRegion::Ellipse));
                for (int y = -5; y < 600 / c.scale; y += 37)
                    for (int x = -5; x < 800 / c.scale; x += 29) {
                        const QRectF rect(x + (y % 3 == 0 ? 0.5 : 0), y, 10, 10);
                        if (image == &filled)
                            ResizeHandleLook::fill(painter, rect);
                        else
                            ResizeHandleLook::draw(painter, rect);
                    }
            }
            EXPECT_NE(filled, background);
            EXPECT_TRUE(drawn == filled) << format << " by " << c.offset.x() << "," << c.offset.y() << " at "
                                         << c.scale << (c.complexClip ? " clipped" : "");
        }
}

// A printer gets the discs as paths, never as pictures.
TEST(ResizeHandleLook, OtherDevicesGetPaths)
{
    RecordingDevice device;
    QPainter painter(&device);
    ResizeHandleLook::draw(painter, QRectF(20, 30, 10, 10));
    painter.end();
    EXPECT_EQ(device.engine().paths.size(), 2u);
    EXPECT_TRUE(device.engine().images.empty());
}

} // namespace
} // namespace tessary::test
