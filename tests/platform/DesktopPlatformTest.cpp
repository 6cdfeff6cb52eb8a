/*
 * Checks two unrelated desktop helpers: weekday names looked up by locale, and an icon drawn with
 * a badge on top of it. The drawing test uses plain colours, so single pixels tell which layer was
 * painted.
 */
#include "platform/CalendarNames.h"
#include "platform/DockTile.h"
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

TEST(CalendarNamesTest, WideWeekdayNamesStartOnSundayInTheLocalesLanguage)
{
    struct Case {
        const char* locale;
        const char* first;
        const char* second;
    };
    for (Case c : {Case{"en_US", "Sunday", "Monday"}, Case{"de_DE", "Sonntag", "Montag"}, Case{"fr_FR", "dimanche", "lundi"}}) {
        const QStringList names = CalendarNames::weekdayNames(QString::fromLatin1(c.locale));
        // Ends the test before the indexing below could run past a short list.
        ASSERT_EQ(names.size(), 7) << c.locale;
        EXPECT_EQ(names[0], QString::fromUtf8(c.first)) << c.locale;
        EXPECT_EQ(names[1], QString::fromUtf8(c.second)) << c.locale;
    }
}

TEST(DockTileTest, AHiddenOrTransparentBadgeIsNotDrawn)
{
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::blue);
    QImage badge(4, 4, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::red);
    DockTile tile;
    tile.setIcon(icon);
    tile.setBadge(badge, QPoint(0, 0));
    // Not filled, and used again for each case, so the blue corners also show that the icon itself
    // is drawn.
    QImage out(16, 16, QImage::Format_ARGB32_Premultiplied);
    struct Case {
        bool hidden;
        double opacity;
        QColor corner;
    };
    for (Case c : {Case{true, 1.0, Qt::blue}, Case{false, 0.0, Qt::blue}, Case{false, 1.0, Qt::red}}) {
        tile.setBadgeHidden(c.hidden);
        tile.setBadgeOpacity(c.opacity);
        tile.renderInto(out);
        EXPECT_EQ(out.pixelColor(0, 0), c.corner) << c.hidden << ' ' << c.opacity;
        // The badge covers pixels 0 to 3 both ways, which makes this the first one outside it.
        EXPECT_EQ(out.pixelColor(4, 4), QColor(Qt::blue));
    }
}

} // namespace
} // namespace tessary::test
