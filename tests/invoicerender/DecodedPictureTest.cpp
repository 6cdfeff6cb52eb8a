/*
 * Checks that a picture decoded earlier is handed out for its own path alone, and that it is
 * withheld as a null image once the file has been rewritten or removed.
 */
#include "invoicerender/DecodedPicture.h"
#include "support/TestEnvironment.h"
#include <QFile>
#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(DecodedPicture, StandsForItsFileOnlyWhileTheFileIsUnchanged)
{
    const QString folder = test::freshFolder();
    const QString file = folder + QStringLiteral("/picture.png");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(file, "PNG"));
    const DecodedPicture handed(file, picture);
    EXPECT_TRUE(handed.imageOf(file) == picture);
    EXPECT_TRUE(handed.imageOf(folder + QStringLiteral("/other.png")).isNull());
    EXPECT_TRUE(DecodedPicture().imageOf(file).isNull());
    EXPECT_TRUE(DecodedPicture(folder + QStringLiteral("/missing.png"), picture).imageOf(file).isNull());

    // The new picture is 30 wide instead of 20 and of another colour, so both the size and the
    // content of the file change under the same path.
    QImage other(30, 10, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(file, "PNG"));
    EXPECT_TRUE(handed.imageOf(file).isNull()) << "the file was written again";
    const DecodedPicture again(file, other);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(again.imageOf(file).isNull()) << "the file is gone";
}

} // namespace
} // namespace tessary
