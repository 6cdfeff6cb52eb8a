/*
 * Drives the shared Appearance through its preference, the desktop's wish and palettes set
 * directly on the application, and checks the look and the change signal after each step.
 * Preference 1 is light, 2 is dark, and other values tried here follow the desktop. Appearance and
 * the application palette outlive each test, so the tests set the preference they start from and
 * end on light.
 */
#include "controls/Appearance.h"
#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tessary;

TEST(Appearance, ThePreferenceSwitchesThePaletteAndTellsTheViews)
{
    Appearance& appearance = Appearance::shared();
    QSignalSpy changes(&appearance, &Appearance::changed);
    EXPECT_TRUE(Appearance::isDark(Appearance::darkPalette()));
    EXPECT_FALSE(Appearance::isDark(Appearance::lightPalette()));

    appearance.setPreference(2);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Appearance::darkPalette().color(QPalette::Window));
    appearance.setPreference(1);
    EXPECT_FALSE(appearance.isDark());
    // Following the desktop: dark only when the desktop asks for it.
    appearance.setPreference(0);
    EXPECT_FALSE(appearance.isDark());
    appearance.setDesktopPrefersDark(true);
    EXPECT_TRUE(appearance.isDark());
    appearance.setPreference(1);
    EXPECT_FALSE(appearance.isDark()) << "an explicit choice wins over the desktop";
    // The desktop's wish is remembered even while an explicit choice hides it, so it is taken back
    // before the unknown value 7 makes it count again.
    appearance.setDesktopPrefersDark(false);
    appearance.setPreference(7);
    EXPECT_FALSE(appearance.isDark()) << "unknown values follow the desktop";
    EXPECT_GE(changes.count(), 5);
}

TEST(Appearance, APaletteSetElsewhereIsFollowedToo)
{
    Appearance& appearance = Appearance::shared();
    appearance.setPreference(1);
    QSignalSpy changes(&appearance, &Appearance::changed);
    // No event loop runs between this call and the checks, so the new palette has to be noticed
    // within the call.
    QApplication::setPalette(Appearance::darkPalette());
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes.count(), 1);
    // A palette built from a single colour, here a darker shade of the dark window. The palette
    // differs but the look doesn't, so the count stays at 1.
    QApplication::setPalette(Appearance::darkPalette().color(QPalette::Window).darker());
    EXPECT_EQ(changes.count(), 1) << "still dark: nothing to tell";
    // The preference is already 1, yet setting it must bring the light palette back. Returning
    // early on an equal value would leave the dark one in place.
    appearance.setPreference(1);
    EXPECT_FALSE(appearance.isDark());
}

TEST(Appearance, AnUncheckedBoxStandsOutOnTheDarkLooksShadedBoxes)
{
    Appearance& appearance = Appearance::shared();
    appearance.setPreference(2);
    {
        QWidget box;
        QPalette shaded = QApplication::palette();
        shaded.setColor(QPalette::Window, QColor(0x23, 0x23, 0x24)); // a box shade as the panes draw it
        box.setPalette(shaded);
        box.setAutoFillBackground(true);
        auto* check = new QCheckBox(QStringLiteral("Paid"), &box);
        // A child takes over its parent's palette, so without this the check box would be drawn
        // with the shaded window colour too.
        check->setPalette(QApplication::palette());
        box.resize(120, 40);
        box.show();
        qApp->processEvents();

        QStyleOptionButton option;
        option.initFrom(check);
        const QRect indicator = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check)
                                    .translated(check->pos());
        const QImage image = box.grab().toImage();
        // Three samples at mid-height: the indicator's left edge, its empty middle, and two pixels
        // outside it. The edge must be at least 30 of 255 steps lighter than both others.
        const int rim = image.pixelColor(indicator.left(), indicator.center().y()).lightness();
        const int fill = image.pixelColor(indicator.center()).lightness();
        const int around = image.pixelColor(indicator.left() - 2, indicator.center().y()).lightness();
        EXPECT_GE(rim - fill, 30) << "the box's edge is lost against its fill";
        EXPECT_GE(rim - around, 30) << "the box's edge is lost against the shade around it";
    }
    appearance.setPreference(1);
}
