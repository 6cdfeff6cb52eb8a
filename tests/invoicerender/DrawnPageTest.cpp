#include "invoicerender/DrawnPage.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

// An imported page of 612 by 792 inches would be kept in gigabytes; it is drawn as painted instead.
TEST(DrawnPage, KeepsPagesOfUsualSizesOnlyAndIsAllStaleAfterARefusal)
{
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    DrawnPage page;
    EXPECT_EQ(page.imageFor(QSize(612, 792), 2.0, format).size(), QSize(1224, 1584));
    page.takeStale();
    EXPECT_FALSE(page.isAllStale());
    EXPECT_TRUE(page.imageFor(QSize(44064, 57024), 1.0, format).isNull());
    EXPECT_TRUE(page.imageFor(QSize(3000, 3000), 2.0, format).isNull());
    EXPECT_TRUE(page.isAllStale());
    EXPECT_TRUE(page.rowsOf(QRect(0, 0, 10, 10)).image.isNull());
    EXPECT_EQ(page.imageFor(QSize(4096, 4096), 1.0, format).size(), QSize(4096, 4096));
}

} // namespace
} // namespace tessary
