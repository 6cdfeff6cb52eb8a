/*
 * Checks which colour each shade function gives for a light or dark look and a system major
 * version, then that named colours and symbols resolve. Most shades take the look as an argument,
 * so the table test sets just the version, while the selection accent reads the application
 * palette and needs that switched instead. Version and palette are state shared by the whole
 * process, so the tests that change them put them back.
 */
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/NamedColors.h"
#include "controls/Symbols.h"
#include "controls/SystemVersion.h"
#include <QApplication>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

QColor grey(qreal white, qreal alpha) { return QColor::fromRgbF(white, white, white, alpha); }

// Sets the major version for one block. The destructor goes back to 14, not to the value found
// before, so scopes can't be nested: after an inner one ends, the outer one would run on at 14.
struct VersionScope {
    explicit VersionScope(int major) { SystemVersion::setMajor(major); }
    ~VersionScope() { SystemVersion::setMajor(14); }
};

} // namespace

TEST(AppColors, FollowAppearanceAndVersion)
{
    const QColor clear(Qt::transparent);
    const QColor namedBackground = *NamedColors::color("mainWindowBackground", false);
    // The expected colours are worked out while the table is built, before a VersionScope exists,
    // so calls such as underPageBackgroundColor() run outside the version of their row.
    struct Case {
        const char* name;
        int version;
        bool dark;
        QColor (*color)(bool);
        QColor expected;
    };
    // In the light look the window background is the named colour up to 26 and the under-page
    // colour from 27, while the dark look gives the same answer for 14 and 27. The rows for 26 and
    // 27 pin both sides of that step.
    const Case cases[] = {
        {"window, light", 14, false, AppColors::mainWindowBackground, namedBackground},
        {"window, light, 26", 26, false, AppColors::mainWindowBackground, namedBackground},
        {"window, light, 27", 27, false, AppColors::mainWindowBackground, AppColors::underPageBackgroundColor()},
        {"window, dark", 14, true, AppColors::mainWindowBackground, AppColors::windowBackgroundColor()},
        {"window, dark, 27", 27, true, AppColors::mainWindowBackground, AppColors::windowBackgroundColor()},
        {"box, light", 14, false, AppColors::boxShade, grey(1.0, 0.06)},
        {"box, dark", 14, true, AppColors::boxShade, grey(0.0, 0.3)},
        {"light-only box, light", 14, false, AppColors::lightOnlyBoxShade, grey(1.0, 0.06)},
        {"light-only box, dark", 14, true, AppColors::lightOnlyBoxShade, clear},
        {"background shade, light", 14, false, AppColors::backgroundShade, clear},
        {"background shade, light, 27", 27, false, AppColors::backgroundShade, grey(1.0, 0.48)},
        {"background shade, dark, 27", 27, true, AppColors::backgroundShade, clear},
    };
    for (const Case& c : cases) {
        VersionScope version(c.version);
        EXPECT_EQ(c.color(c.dark), c.expected) << c.name;
    }
    EXPECT_EQ(AppColors::panelFieldShade(true), QColor::fromRgbF(0.09f, 0.09f, 0.09f, 0.85f));
    EXPECT_EQ(AppColors::panelFieldRim(true), grey(1.0, 0.05));
    EXPECT_EQ(AppColors::rowFlashShade(), grey(0.0, 0.2));
}

TEST(AppColors, SelectionAccentIsTheNamedColourOfTheCurrentAppearance)
{
    const QPalette original = QApplication::palette();
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        // Stops here if the palette switch didn't register, since the accent would then be
        // compared with the colour of the other look.
        ASSERT_EQ(Appearance::shared().isDark(), dark);
        EXPECT_EQ(AppColors::selectionAccentColor(), *NamedColors::color("defaultJobTableRowSelection", dark));
    }
    QApplication::setPalette(original);
}

TEST(NamedColors, HaveBothValuesAndUnknownNamesHaveNone)
{
    for (const char* name : {"mainWindowBackground", "defaultJobTableRowSelection", "accountMenuItemMouseoverTint"}) {
        ASSERT_TRUE(NamedColors::color(name, false)) << name;
        ASSERT_TRUE(NamedColors::color(name, true)) << name;
        // Equal values would let a lookup that ignores the dark flag pass.
        EXPECT_NE(*NamedColors::color(name, false), *NamedColors::color(name, true)) << name;
    }
    EXPECT_FALSE(NamedColors::color("noSuchColour", false));
}

TEST(Symbols, DrawInTheGivenColour)
{
    for (const char* name : {"person.fill", "checkmark", "plus", "chevron.down", "menu_settings"}) {
        // 16 points at a pixel ratio of 2.0 must give 32 by 32 real pixels.
        const QPixmap pixmap = Symbols::pixmap(name, 16, QColor(255, 0, 0), 2.0);
        ASSERT_FALSE(pixmap.isNull()) << name;
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
        const QImage image = pixmap.toImage();
        bool drawn = false;
        // One fully opaque pixel with full red is enough, and the scan stops there. A glyph left
        // black has red 0 and fails, and blended edge pixels don't count.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).red() == 255;
        EXPECT_TRUE(drawn) << name;
    }
    EXPECT_TRUE(Symbols::pixmap("gear", 16, Qt::black).isNull());
    // A name that climbs out of the symbol folder gives a null pixmap, just like an unknown name
    // or a size of zero.
    EXPECT_TRUE(Symbols::pixmap("../NamedColors", 16, Qt::black).isNull());
    EXPECT_TRUE(Symbols::pixmap("plus", 0, Qt::black).isNull());
}
