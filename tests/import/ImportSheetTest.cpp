#include "import/ImportViewController.h"
#include <QIcon>
#include <QLabel>
#include <gtest/gtest.h>

namespace tessary::import {
namespace {

// Without an icon theme the desktop offers no gear; the bundled one stands in.
TEST(ImportSheet, ShowsAGearWhateverTheIconTheme)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    ImportViewController sheet;
    QIcon::setThemeName(theme);
    const QPixmap gear = sheet.importGearImageView()->pixmap();
    ASSERT_FALSE(gear.isNull());
    EXPECT_EQ(gear.deviceIndependentSize(), QSizeF(48, 48));
}

} // namespace
} // namespace tessary::import
