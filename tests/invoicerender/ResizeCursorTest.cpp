/*
 * Checks the cursor images that ResizeCursor builds from a picture, optional settings and a scale:
 * their size, hot spot and shadow. Most tests pass a plain 16 × 16 picture to make, and the last
 * one loads the named bundle images.
 */
#include "invoicerender/ResizeCursor.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

QImage picture16()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

PropertyList settings(PropertyList::Dictionary entries)
{
    return PropertyList(std::move(entries));
}

TEST(ResizeCursor, SizesAndHotSpots)
{
    struct Case {
        const char* name;
        // Holds nullopt when there are no settings at all, which differs from a list with missing
        // entries.
        std::optional<PropertyList> settings;
        QSize size;
        QPoint hotSpot;
    };
    // By default 16 × 16 grows to 20 × 22 with the hot spot in the centre. A listed hot spot
    // counts from the picture's corner, which lies at (2, 3), so (2, 3) becomes (4, 6). It needs
    // both numbers, else the centre is used. In the last row the width is 16 + 2 × (1 + 2) = 22,
    // so a negative offset widens the image like a positive one.
    const Case cases[] = {
        {"Defaults", std::nullopt, {20, 22}, {10, 11}},
        {"HotSpotFromTheList", settings({{"hotx", 2.0}, {"hoty", 3}}), {20, 22}, {4, 6}},
        {"OnlyHotXKeepsTheCentre", settings({{"hotx", 2.0}}), {20, 22}, {10, 11}},
        {"WrongKindIsMissing", settings({{"hotx", "2"}, {"hoty", 3.0}}), {20, 22}, {10, 11}},
        {"NegativeOffsetX", settings({{"shadowoffsetx", -2.0}, {"blur", 1.0}}), {22, 20}, {11, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = ResizeCursor::make(picture16(), c.settings, 1.0);
        EXPECT_EQ(made.shadowed.image.size(), c.size);
        EXPECT_EQ(made.hotSpot, c.hotSpot);
    }
    // A missing picture is a transparent 16 × 16 one.
    const auto missing = ResizeCursor::make(QImage(), std::nullopt, 1.0);
    EXPECT_EQ(missing.shadowed.image.size(), QSize(20, 22));
    EXPECT_EQ(qAlpha(missing.shadowed.image.pixel(10, 11)), 0);
    // At twice the pixels the points stay.
    EXPECT_EQ(ResizeCursor::make(picture16(), std::nullopt, 2.0).shadowed.image.size(), QSize(40, 44));
}

TEST(ResizeCursor, ShadowFallsBelowInItsColour)
{
    QImage dot(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A fully transparent picture casts no shadow.
    dot.fill(Qt::transparent);
    const auto defaults = ResizeCursor::make(dot, std::nullopt, 1.0);
    EXPECT_EQ(qAlpha(defaults.shadowed.image.pixel(10, 11)), 0);
    // A three-number colour is ignored: the default black at 65 %.
    const auto made = ResizeCursor::make(picture16(), settings({{"shadowcolor", PropertyList::Array{1.0, 0.0, 0.0}}}), 1.0);
    const QRgb below = made.shadowed.image.pixel(10, 19); // one point under the picture's bottom edge
    EXPECT_GT(qAlpha(below), 0);
    // 65 % of 255 is about 166, so a shadow drawn fully opaque would fail here.
    EXPECT_LT(qAlpha(below), 200);
    EXPECT_EQ(qRed(below), 0);
    const QRgb above = made.shadowed.image.pixel(10, 1);
    EXPECT_LT(qAlpha(above), qAlpha(below));
    // With a fourth number, the alpha, the colour is accepted and red shows in the shadow.
    const auto red = ResizeCursor::make(picture16(), settings({{"shadowcolor", PropertyList::Array{1.0, 0.0, 0.0, 1.0}}}), 1.0);
    EXPECT_GT(qRed(red.shadowed.image.pixel(10, 19)), 0);
}

TEST(ResizeCursor, BundleImagesExist)
{
    for (const char* name : {"resizenorthwestsoutheast", "resizenortheastsouthwest", "resizenorthsouth"}) {
        // A cursor made from a pixmap needs a running QGuiApplication.
        const QCursor cursor = ResizeCursor::cursorFromBundleImage(QString::fromLatin1(name));
        EXPECT_EQ(cursor.pixmap().size(), QSize(20, 22)) << name;
        EXPECT_EQ(cursor.hotSpot(), QPoint(10, 11)) << name;
    }
}

} // namespace
} // namespace tessary
