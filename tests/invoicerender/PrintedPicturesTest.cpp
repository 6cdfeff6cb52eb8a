/*
 * Checks that PrintedPictures::read gives the picture a path holds at that moment, through one
 * file that is missing, created, replaced, overwritten, broken, restored and removed. The steps
 * build on each other, so their order matters.
 */
#include "invoicerender/PrintedPictures.h"
#include "support/TestEnvironment.h"
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

QImage filled(int width, QColor colour)
{
    QImage image(width, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Writes the picture beside the path and moves it over, as stored pictures are written.
void replaceWith(const QString& path, const QImage& image)
{
    const QString aside = path + QStringLiteral(".new");
    ASSERT_TRUE(image.save(aside, "PNG"));
    // QFile::rename does not overwrite an existing file, so the old one has to go first. On the
    // first call there is none, and the failed removal is ignored.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(aside, path));
}

TEST(PrintedPicturesTest, EveryReadFollowsTheFileAsItIsNow)
{
    PrintedPictures::clear();
    const QString path = freshFolder() + QStringLiteral("/logo.png");
    EXPECT_TRUE(PrintedPictures::read(path).isNull());

    replaceWith(path, filled(10, Qt::red));
    EXPECT_EQ(PrintedPictures::read(path).pixelColor(0, 0), QColor(Qt::red));
    // Reads the unchanged file again, so a repeated read has to agree with the first.
    EXPECT_EQ(PrintedPictures::read(path).pixelColor(0, 0), QColor(Qt::red));

    replaceWith(path, filled(10, Qt::blue));
    EXPECT_EQ(PrintedPictures::read(path).pixelColor(0, 0), QColor(Qt::blue));

    // Written over in place, with other bytes.
    ASSERT_TRUE(filled(12, Qt::green).save(path, "PNG"));
    const QImage rewritten = PrintedPictures::read(path);
    EXPECT_EQ(rewritten.width(), 12);
    EXPECT_EQ(rewritten.pixelColor(0, 0), QColor(Qt::green));

    {
        // The inner block closes the file, which flushes its bytes before the next read.
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
    }
    EXPECT_TRUE(PrintedPictures::read(path).isNull());

    // A failed read must not stick once a good picture is back.
    replaceWith(path, filled(10, Qt::red));
    EXPECT_EQ(PrintedPictures::read(path).pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(PrintedPictures::read(path).isNull());
}

} // namespace
} // namespace tessary::test
