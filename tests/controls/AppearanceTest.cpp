#include "controls/Appearance.h"
#include <QApplication>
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
    QApplication::setPalette(Appearance::darkPalette());
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes.count(), 1);
    QApplication::setPalette(Appearance::darkPalette().color(QPalette::Window).darker());
    EXPECT_EQ(changes.count(), 1) << "still dark: nothing to tell";
    appearance.setPreference(1);
    EXPECT_FALSE(appearance.isDark());
}
