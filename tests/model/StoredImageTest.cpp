/*
 * Checks how a picture record keeps its file: what the setters write, when an old file goes, and
 * which names and folders are refused. A test builds its input with the helpers below, hands it to
 * a StoredImage, then looks at both the record and the file that fileURL names. The images folder
 * is reached through a static path and not through the fixture, so the tests that put a link in
 * its place take that link away again. Changes inside a database write have their own fixture,
 * because there the old file may go only at the commit.
 */
#include "model/ImageHelpers.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/Uuid.h"
#include "support/ModelTest.h"
#include "support/TestEnvironment.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <cmath>

namespace tessary {
namespace {

// The fill matters, as a QImage made from a size starts with undefined pixels. No resolution is
// set here, and the tests count one point per pixel as the native size of such a picture.
QImage filledImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

// Reads the size from the header without decoding the pixels. A missing file or one in another
// format gives the invalid QSize(), so comparing with QSize() also tests that no PNG was written.
QSize pngSize(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "png" ? reader.size() : QSize();
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. The file object
// closes on return, so the bytes are on disk before a caller uses the path.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A one-page PDF of the given size in points.
QString pdfFile(const QString& path, QSizeF points)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the page size in points is also its
    // size in pixels.
    writer.setResolution(72);
    // ExactMatch keeps the given size; other match policies may snap it to a standard paper size
    // that is close.
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 20, 20), Qt::blue);
    // Ending the painter finishes the document, so the file is complete when its path is returned.
    painter.end();
    return path;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit, lowest bit first. It starts from all
// ones and is inverted at the end; the text 123456789 gives 0xCBF43926.
uint32_t crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in just for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims another size, with a valid checksum.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filledImage(1, 1).save(&buffer, "PNG");
    // PNG stores numbers with the high byte first. The width stands at byte 16, after 8 bytes of
    // signature, 4 of chunk length and 4 of chunk type, and the height at byte 20. For 30000,
    // which is 0x7530, the four bytes are 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    // The checksum covers the chunk type and its data but not the length: 4 + 13 = 17 bytes from
    // byte 12. It is therefore stored at 12 + 17 = 29, and it must be computed after the new size
    // is in place.
    const uint32_t crc = crc32(bytes.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

class StoredImageTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the folder is asked for anew each
    // time and input files of one test do not meet those of another.
    QString m_folder = test::freshFolder();
};

// An icon file whose frames hold PNG pictures, each listed in the directory with the width
// given (the directory's width is what a reader reports without decoding).
struct IconFrame {
    // Serves as the listed height too. Each is written as a single byte, so values above 255 do
    // not fit.
    int listedWidth;
    QImage picture;
};
// Pictures are encoded before anything is written, because the directory comes first in the file
// and must already state the length and offset of each one.
QByteArray iconFile(const std::vector<IconFrame>& frames)
{
    std::vector<QByteArray> pictures;
    for (const IconFrame& frame : frames) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.picture.save(&buffer, "PNG");
        pictures.push_back(png);
    }
    QByteArray bytes;
    // Icon files store numbers with the low byte first, the reverse of PNG: append(32, 2) writes
    // 20 00 in hex.
    const auto append = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    append(0, 2);
    append(1, 2); // an icon
    append(quint32(frames.size()), 2);
    // Picture data starts after the 6-byte header and one 16-byte entry per frame, at 6 + 16 × 3 =
    // 54 for three frames. Each entry then moves the offset on by the length of its picture, so
    // the data must follow in the same order.
    quint32 offset = 6 + 16 * quint32(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        append(quint32(frames[i].listedWidth), 1);
        append(quint32(frames[i].listedWidth), 1);
        append(0, 2);  // colours, reserved
        append(1, 2);  // planes
        append(32, 2); // bits per pixel
        append(quint32(pictures[i].size()), 4);
        append(offset, 4);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray& picture : pictures)
        bytes += picture;
    return bytes;
}

// A new record already has a name, and fileURL only tells where its file would be. Having a path
// therefore does not mean that there is a picture.
TEST_F(StoredImageTest, NewRecordIsEmptyAndNamedByAUuid)
{
    StoredImage image;
    EXPECT_TRUE(isCanonicalUuid(image.imageUUID()));
    EXPECT_EQ(image.type(), 0);
    EXPECT_FALSE(image.isVectorImage());
    EXPECT_EQ(image.nativeSize(), QSizeF(1, 1));
    EXPECT_EQ(image.fileURL(), StoredImage::imagesFolderURL() + u'/' + image.imageUUID() + QStringLiteral(".png"));
    EXPECT_FALSE(QFile::exists(image.fileURL()));
}

// The longer side is held to 512 pixels, or to 4096 for a large picture, and the other side
// follows with its fraction dropped. 1000 × 800 becomes 512 wide and 800 × 512 / 1000 = 409.6, so
// 409 high; 5000 × 10 becomes 4096 wide and 8.19, so 8 high. A side of exactly 512 stays as it is.
TEST_F(StoredImageTest, RasterPicturesAreScaledToTheLimitOnlyWhenASideExceedsIt)
{
    struct Case {
        QSize given;
        bool large;
        QSize written;
    };
    for (const Case& c : {Case{{1000, 800}, false, {512, 409}}, Case{{1000, 800}, true, {1000, 800}},
                          Case{{512, 100}, false, {512, 100}}, Case{{600, 100}, false, {512, 85}},
                          Case{{5000, 10}, true, {4096, 8}}}) {
        StoredImage image;
        image.setImage(filledImage(c.given.width(), c.given.height()), c.large);
        EXPECT_EQ(pngSize(image.fileURL()), c.written) << c.given.width() << "x" << c.given.height();
        EXPECT_EQ(image.nativeSize(), QSizeF(c.given)) << "native size is the size before scaling";
        EXPECT_FALSE(image.isVectorImage());
    }
}

// Native size is in points, pixels / dpi × 72. 300 pixels at 150 dpi are 2 inches or 144 points,
// and 150 pixels are 72. The stored pixels stay 300 × 150, since resolution plays no part in the
// limit.
TEST_F(StoredImageTest, NativeSizeFollowsTheResolutionOfThePicture)
{
    QImage image = filledImage(300, 150);
    image.setDotsPerMeterX(5906); // 150 dpi
    image.setDotsPerMeterY(5906);
    StoredImage record;
    record.setImage(image, false);
    EXPECT_NEAR(record.nativeSizeWidth(), 144, 0.01);
    EXPECT_NEAR(record.nativeSizeHeight(), 72, 0.01);
    EXPECT_EQ(pngSize(record.fileURL()), QSize(300, 150));
}

// setImage may hand back the picture so that a caller need not read the file again, but just when
// reading would give the very same result. In the other cases it returns a null image, which tells
// the caller to read the file.
TEST_F(StoredImageTest, TheReturnedPictureIsWhatReadingTheStoredFileGives)
{
    QImage gradient(61, 37, QImage::Format_ARGB32);
    // Colour and alpha vary from pixel to pixel, so a changed channel or a lost alpha shows up.
    // Alpha wraps past 255: the last corner has (60 + 36) × 3 = 288, which is kept as 32.
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgba(x * 4, y * 6, (x * y) % 256, (x + y) * 3));
    // The two resolutions differ, about 150 and 96 dpi, so that swapped or dropped values would
    // change the point size.
    gradient.setDotsPerMeterX(5906);
    gradient.setDotsPerMeterY(3780);
    struct Case {
        QImage::Format format;
        bool large;
        bool returned; // else the stored file must be read to know it
    };
    const Case cases[] = {
        {QImage::Format_RGB32, true, true},
        {QImage::Format_ARGB32, true, true},
        {QImage::Format_ARGB32_Premultiplied, true, false}, // PNG keeps no premultiplied colours
        {QImage::Format_RGB888, true, false},               // comes back as RGB32
        {QImage::Format_Grayscale8, true, false},
        {QImage::Format_RGB32, false, true},
    };
    for (const Case& c : cases) {
        StoredImage record;
        const QImage stored = record.setImage(gradient.convertToFormat(c.format), c.large);
        EXPECT_EQ(!stored.isNull(), c.returned) << int(c.format);
        // A null result is the expected outcome for some formats, and there is nothing to compare
        // with the file then.
        if (stored.isNull())
            continue;
        const QImage read = readImage(record.fileURL());
        EXPECT_TRUE(stored == read) << int(c.format);
        EXPECT_EQ(stored.format(), read.format());
        // Comparing two QImages does not take in their resolution, so the point size is compared
        // separately.
        EXPECT_EQ(imagePointSize(stored), imagePointSize(read));
    }
    // A copy scaled to the limit is drawn in a form PNG does not give back.
    StoredImage scaled;
    EXPECT_TRUE(scaled.setImage(filledImage(600, 100), false).isNull());
    // Nothing stored, nothing returned.
    StoredImage empty;
    EXPECT_TRUE(empty.setImage(QImage(), true).isNull());
    EXPECT_TRUE(empty.setImageFromFile(m_folder + QStringLiteral("/missing.png"), true).isNull());
}

// A new name for each stored picture means that a path seen earlier never shows different contents
// later. The old file is removed, and storing a null image leaves the record without a file.
TEST_F(StoredImageTest, StoringAgainReplacesTheFileUnderANewName)
{
    StoredImage image;
    image.setImage(filledImage(20, 20), false);
    const QString first = image.fileURL();
    ASSERT_TRUE(QFile::exists(first));
    image.setImage(filledImage(30, 30), false);
    EXPECT_NE(image.fileURL(), first);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(pngSize(image.fileURL()), QSize(30, 30));
    const auto permissions = QFileInfo(image.fileURL()).permissions();
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    // Pictures are private to the user, so neither the group nor others may read the file.
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    image.setImage(QImage(), false);
    EXPECT_FALSE(QFile::exists(image.fileURL()));
    EXPECT_FALSE(image.isVectorImage());
}

TEST_F(StoredImageTest, FilesAreStoredByTheirExtension)
{
    const QString pdf = pdfFile(m_folder + QStringLiteral("/page.pdf"), QSizeF(200, 100));
    StoredImage vector;
    vector.setImageFromFile(pdf, true);
    EXPECT_TRUE(vector.isVectorImage());
    EXPECT_TRUE(vector.fileURL().endsWith(u".pdf"));
    // Equal length shows that the PDF was copied as it is and not drawn anew.
    EXPECT_EQ(QFile(vector.fileURL()).size(), QFile(pdf).size());
    EXPECT_NEAR(vector.nativeSizeWidth(), 200, 0.5);
    EXPECT_NEAR(vector.nativeSizeHeight(), 100, 0.5);

    // Only the exact lower-case extension makes a vector picture; otherwise the page is drawn.
    const QString capitals = m_folder + QStringLiteral("/page.PDF");
    // The bytes are the same and only the extension differs, so the outcome depends on the name
    // alone. The page is then drawn at one pixel per point, which gives 200 × 100.
    QFile::copy(pdf, capitals);
    StoredImage raster;
    raster.setImageFromFile(capitals, true);
    EXPECT_FALSE(raster.isVectorImage());
    EXPECT_EQ(pngSize(raster.fileURL()), QSize(200, 100));
}

// A replacement has to be proved readable before the old file is given up. If the order were
// reversed, one bad file would cost the user the picture already stored.
TEST_F(StoredImageTest, ADamagedReplacementLeavesThePreviousPicture)
{
    const QString garbage = writeFile(m_folder + QStringLiteral("/broken.png"), "not an image at all");
    const QString badPdf = writeFile(m_folder + QStringLiteral("/broken.pdf"), "%PDF-1.4 truncated");
    QByteArray truncated;
    {
        QBuffer buffer(&truncated);
        buffer.open(QIODevice::WriteOnly);
        filledImage(64, 64).save(&buffer, "PNG");
    }
    // Half a PNG still has a good header, so its size can be read and the damage shows only while
    // the pixels are decoded. A check of the header alone would let it through.
    const QString cut = writeFile(m_folder + QStringLiteral("/cut.png"), truncated.left(truncated.size() / 2));

    for (const QString& file : {garbage, badPdf, cut}) {
        StoredImage image;
        image.setImage(filledImage(20, 10), false);
        const QString before = image.fileURL();
        image.setImageFromFile(file, false);
        EXPECT_EQ(image.fileURL(), before) << qPrintable(file);
        EXPECT_EQ(pngSize(before), QSize(20, 10));
        EXPECT_EQ(image.nativeSize(), QSizeF(20, 10));
    }
    StoredImage image;
    image.setImage(filledImage(20, 10), false);
    // The same rule holds when the vector setter is called directly, without the choice by
    // extension in setImageFromFile.
    image.setVectorImage(badPdf);
    EXPECT_FALSE(image.isVectorImage());
    EXPECT_TRUE(QFile::exists(image.fileURL()));
}

// A one-page PDF of 50 × 60 points holding an unused stream of `padding` zero bytes, left as a
// hole in the file so that a large one costs no disk.
QString paddedPdfFile(const QString& path, qint64 padding)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Byte positions of the objects, in order of their numbers. The cross-reference table at the
    // end is written from them, so each must be noted before its object is written.
    std::vector<qint64> offsets;
    // The position is pushed first, so the size of the list is then the number of the new object:
    // the first gets 1. References such as 2 0 R in the bodies rely on this order.
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(file.pos());
        file.write(QByteArray::number(qsizetype(offsets.size())) + " 0 obj " + body + " endobj\n");
    };
    file.write("%PDF-1.4\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 60] >>");
    // Object 4 is written by hand because its stream is skipped over and not written. It starts
    // before the padding, so its own offset stays small even when the file is huge.
    offsets.push_back(file.pos());
    file.write("4 0 obj << /Length " + QByteArray::number(padding) + " >> stream\n");
    // Seeking past the end and writing there leaves a gap that reads as zeros. File systems that
    // support holes use no blocks for it.
    file.seek(file.pos() + padding);
    file.write("\nendstream endobj\n");
    const qint64 table = file.pos();
    file.write("xref\n0 5\n0000000000 65535 f \n");
    // Entries in this table have a fixed length of 20 bytes, which is why the offset is padded to
    // ten digits. The first object follows the 9 bytes of the version line and is listed as
    // 0000000009.
    for (qint64 offset : offsets)
        file.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    file.write("trailer << /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return path;
}

TEST_F(StoredImageTest, APdfPictureLargerThanTheImageMemoryLimitIsRefused)
{
    // The padding alone reaches this many bytes, so with its other objects the second file is
    // larger than the limit, while its page is as small as that of the first.
    const qint64 limit = qint64(imageAllocationLimitMegabytes) * 1024 * 1024;
    const struct {
        const char* name;
        qint64 padding;
        bool stored;
    } cases[] = {
        {"small", 1024, true},
        {"beyond the limit", limit, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString pdf = paddedPdfFile(m_folder + QStringLiteral("/%1.pdf").arg(entry.padding), entry.padding);
        ASSERT_EQ(pdfPointSize(pdf), QSizeF(50, 60)); // a readable document either way
        StoredImage image;
        // A picture is stored first so that a refusal can be told from a success: refused, the
        // record keeps this name and file; accepted, the name changes.
        image.setImage(filledImage(20, 10), false);
        const QString before = image.fileURL();
        image.setVectorImage(pdf);
        EXPECT_EQ(image.isVectorImage(), entry.stored);
        EXPECT_EQ(image.fileURL() != before, entry.stored);
        EXPECT_TRUE(QFile::exists(image.fileURL()));
        if (entry.stored) {
            EXPECT_EQ(QFile(image.fileURL()).size(), QFile(pdf).size());
        }
        QFile::remove(pdf);
    }
}

TEST_F(StoredImageTest, DecodingRefusesImagesBeyondTheAllocationLimit)
{
    // At 4 bytes a pixel this would need 3.6 GB, though the file itself is tiny. The valid
    // checksum matters, because otherwise the reader could refuse the file as damaged and the
    // limit would not be tested.
    const QString huge = writeFile(m_folder + QStringLiteral("/huge.png"), pngClaiming(30000, 30000));
    EXPECT_TRUE(readImage(huge).isNull());
    StoredImage image;
    image.setImageFromFile(huge, true);
    EXPECT_FALSE(QFile::exists(image.fileURL()));
}

TEST_F(StoredImageTest, OnlyTheWidestFrameOfAManyFrameFileIsDecoded)
{
    // Icon support is an optional Qt plugin, so its absence skips the test and does not fail it.
    if (!QImageReader::supportedImageFormats().contains("ico"))
        GTEST_SKIP() << "no icon reader installed";
    const auto picture = [](int width, QColor color) {
        QImage image(width, width, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    };
    // The first frame is listed as 16 pixels wide but holds 64: only decoding every frame to
    // compare them would find that, so the frame listed widest, the second, must come back.
    const QString path = writeFile(m_folder + QStringLiteral("/frames.ico"),
                                   iconFile({{16, picture(64, Qt::red)},
                                             {32, picture(32, Qt::green)},
                                             {24, picture(24, Qt::blue)}}));
    // Makes sure that the reader sees all three frames; with one frame there would be no choice to
    // test.
    ASSERT_EQ(QImageReader(path).imageCount(), 3);
    const QImage image = readImage(path);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::green));
}

// Type 0, the type of a new record, owns its file: removal deletes it and gives the record a new
// name. For types 1 and 2 removal changes neither the file nor the name.
TEST_F(StoredImageTest, RemovingTouchesOnlyOwnFiles)
{
    StoredImage own;
    own.setImage(filledImage(10, 10), false);
    const QString file = own.fileURL();
    const QString uuid = own.imageUUID();
    own.removeImageFile();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_NE(own.imageUUID(), uuid);

    for (int64_t kind : {1, 2}) {
        StoredImage kept;
        kept.setImage(filledImage(10, 10), false);
        const QString keptFile = kept.fileURL();
        const QString keptUuid = kept.imageUUID();
        kept.setType(kind);
        kept.removeImageFile();
        EXPECT_TRUE(QFile::exists(keptFile));
        EXPECT_EQ(kept.imageUUID(), keptUuid);
    }
}

TEST_F(StoredImageTest, OnlyAUuidNamesAFileSoNothingOutsideTheFolderIsDeleted)
{
    const QString outside = writeFile(m_folder + QStringLiteral("/precious.png"), "keep me");
    // Joined to the images folder and given the .png ending, this name leads exactly to the file
    // outside. It is the path that would be deleted if names were used unchecked.
    const QString relative = QDir(StoredImage::imagesFolderURL()).relativeFilePath(m_folder + QStringLiteral("/precious"));
    StoredImage image;
    image.setImageUUID(relative);
    EXPECT_TRUE(image.fileURL().isEmpty());
    image.removeImageFile();
    EXPECT_TRUE(QFile::exists(outside));
    // Removal replaces the bad name by a proper one, so the record can be used again.
    EXPECT_TRUE(isCanonicalUuid(image.imageUUID()));

    // A stored picture under a bad name is written afresh under a good one.
    image.setImageUUID(relative);
    image.setImage(filledImage(8, 8), false);
    EXPECT_TRUE(isCanonicalUuid(image.imageUUID()));
    EXPECT_EQ(pngSize(image.fileURL()), QSize(8, 8));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(StoredImageTest, NoDeletionFollowsAnImagesFolderThatIsALink)
{
    StoredImage image;
    image.setImage(filledImage(6, 6), false);
    const QString images = StoredImage::imagesFolderURL();
    // The copy carries the file name of the record, so a deletion that followed the link would
    // find and remove it.
    const QString lookalike = m_folder + u'/' + QFileInfo(image.fileURL()).fileName();
    ASSERT_TRUE(QFile::copy(image.fileURL(), lookalike));
    ASSERT_TRUE(QDir().rename(images, images + QStringLiteral(".real")));
    ASSERT_TRUE(QFile::link(m_folder, images));
    image.deleteFile();
    image.removeImageFile();
    const bool kept = QFile::exists(lookalike);
    // Removing a link leaves its target alone. The real folder then gets its name back, as later
    // tests need it.
    QFile::remove(images);
    QDir().rename(images + QStringLiteral(".real"), images);
    EXPECT_TRUE(kept);
}

TEST_F(StoredImageTest, AnImagesFolderThatIsALinkIsNeverWrittenThrough)
{
    const QString images = StoredImage::imagesFolderURL();
    QDir().mkpath(m_folder + QStringLiteral("/elsewhere"));
    // Group access is granted on purpose: if the folder were made private through the link, this
    // bit would be gone afterwards.
    QFile::setPermissions(m_folder + QStringLiteral("/elsewhere"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                        | QFile::ReadGroup | QFile::ExeGroup);
    QDir(images).removeRecursively();
    ASSERT_TRUE(QFile::link(m_folder + QStringLiteral("/elsewhere"), images));
    StoredImage image;
    image.setImage(filledImage(6, 6), false);
    // Files, permissions and the path are all taken while the link is still in place, because
    // fileURL depends on what the folder is at the time of the call.
    const QStringList written = QDir(m_folder + QStringLiteral("/elsewhere")).entryList(QDir::Files);
    const auto permissions = QFile::permissions(m_folder + QStringLiteral("/elsewhere"));
    const QString named = image.fileURL();
    QFile::remove(images);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(permissions & QFile::ReadGroup);
    EXPECT_TRUE(named.isEmpty());
}

// Adds the database to the picture tests, for records whose changes can be cancelled.
class StoredImageWriteTest : public test::ModelTest {};

TEST_F(StoredImageWriteTest, ACancelledChangeKeepsThePictureTheRecordNames)
{
    auto image = std::make_shared<StoredImage>();
    write([&] {
        m_db->add(image);
        image->setImage(filledImage(20, 20), false);
    });
    const QString first = image->fileURL();
    ASSERT_TRUE(QFile::exists(first));
    // Three ways to give up the stored file: replace it, clear it, or remove it. Each is tried on
    // the same record, which the cancelled write before must have left unchanged.
    const auto change = std::vector<std::function<void()>>{
        [&] { image->setImage(filledImage(30, 30), false); },
        [&] { image->setImage(QImage(), false); },
        [&] { image->removeImageFile(); },
    };
    const auto files = [] { return QDir(StoredImage::imagesFolderURL()).entryList(QDir::Files); };
    const QStringList before = files();
    for (const auto& step : change) {
        m_db->beginWrite();
        step();
        EXPECT_TRUE(QFile::exists(first)); // removed only once the write commits
        m_db->cancelWrite();
        EXPECT_EQ(image->fileURL(), first);
        EXPECT_EQ(pngSize(first), QSize(20, 20));
        // The folder listing also catches a new file that the cancelled step wrote and nobody
        // names any more.
        EXPECT_EQ(files(), before);
    }
    write([&] { image->setImage(filledImage(30, 30), false); });
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(pngSize(image->fileURL()), QSize(30, 30));
}

// A copy gets its own name and its own file, so removing the original cannot take the picture from
// the copy. A record without a picture gives a copy with a new name and no file.
TEST_F(StoredImageTest, DuplicatesHoldTheirOwnCopy)
{
    StoredImage empty;
    const auto emptyCopy = empty.duplicate();
    EXPECT_NE(emptyCopy->imageUUID(), empty.imageUUID());
    EXPECT_FALSE(QFile::exists(emptyCopy->fileURL()));

    StoredImage filled;
    filled.setImage(filledImage(40, 30), false);
    const auto copy = filled.duplicate();
    EXPECT_NE(copy->fileURL(), filled.fileURL());
    EXPECT_EQ(pngSize(copy->fileURL()), QSize(40, 30));
    EXPECT_EQ(copy->nativeSize(), filled.nativeSize());
    EXPECT_EQ(copy->isVectorImage(), filled.isVectorImage());
    filled.removeImageFile();
    EXPECT_TRUE(QFile::exists(copy->fileURL()));

    StoredImage vector;
    vector.setVectorImage(pdfFile(m_folder + QStringLiteral("/v.pdf"), QSizeF(50, 60)));
    const auto vectorCopy = vector.duplicate();
    EXPECT_TRUE(vectorCopy->isVectorImage());
    EXPECT_EQ(QFile(vectorCopy->fileURL()).size(), QFile(vector.fileURL()).size());
}

TEST_F(StoredImageTest, LoadingCompletesOnceOnTheMainQueue)
{
    StoredImage stored;
    stored.setImage(filledImage(12, 9), false);
    int calls = 0;
    QImage loaded;
    // The callbacks write to local variables by reference, so the queue must be drained before the
    // test ends.
    StoredImage::loadImage(stored.fileURL(), [&](QImage image) {
        ++calls;
        loaded = image;
    });
    // Starts as a real 1 × 1 image, so that finding it null later proves that the callback
    // delivered a null image.
    QImage missing(1, 1, QImage::Format_ARGB32);
    StoredImage::loadImage(m_folder + QStringLiteral("/missing.png"), [&](QImage image) {
        ++calls;
        missing = image;
    });
    // Nothing may be delivered from inside loadImage itself; callers can rely on finishing their
    // own step first.
    EXPECT_EQ(calls, 0);
    MainQueue::drain();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(loaded.size(), QSize(12, 9));
    EXPECT_TRUE(missing.isNull());
}

TEST_F(StoredImageTest, ScalingKeepsTheAspectAndNeverEnlarges)
{
    const QImage image = filledImage(300, 200);
    const auto same = scaledImage(image, QSizeF(512, 512));
    ASSERT_TRUE(same);
    // An equal cache key means that both images share the same pixels, so a picture well inside
    // the limit is neither copied nor drawn.
    EXPECT_EQ(same->cacheKey(), image.cacheKey());
    // A side equal to the limit already counts as reaching it: the picture is redrawn at the same
    // size and gets a new key.
    const auto redrawn = scaledImage(image, QSizeF(300, 300));
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->size(), QSize(300, 200));
    EXPECT_NE(redrawn->cacheKey(), image.cacheKey());
    // A side that rounds down to nothing cannot be drawn.
    EXPECT_FALSE(scaledImage(filledImage(5000, 1), QSizeF(512, 512)));
    // The limiting side reaches the limit exactly, also where limit / width is inexact.
    for (int width : {561, 613, 999, 4097}) {
        // Multiplying a width by the rounded ratio 512 / width can land just below 512, and
        // dropping the fraction would then give 511. The height of 10 is enough to keep one row
        // even at 4097, where it becomes 1.25 and so 1.
        const auto scaled = scaledImage(filledImage(width, 10), QSizeF(512, 512));
        ASSERT_TRUE(scaled) << width;
        EXPECT_EQ(scaled->width(), 512) << width;
    }
}

// Fractions are cut off and not rounded, so 12.99 gives 12. A size that is not a number or does
// not fit an integer must make writeImage fail; the empty expected size marks these cases.
TEST_F(StoredImageTest, WritingAtASizeTakesWholePixelsTowardZero)
{
    struct Case {
        QSizeF size;
        QSize written;
    };
    for (const Case& c : {Case{{10.7, 5.9}, {10, 5}}, Case{{11, 6}, {11, 6}}, Case{{20.2, 12.99}, {20, 12}},
                          Case{{std::nan(""), 5}, {}}, Case{{1e300, 5}, {}}}) {
        const QString path = m_folder + QStringLiteral("/sized.png");
        // The path is reused, so a file from the case before would hide that nothing was written.
        QFile::remove(path);
        EXPECT_EQ(writeImage(filledImage(11, 6), path, "PNG", c.size), c.written.isValid()) << c.size.width();
        EXPECT_EQ(pngSize(path), c.written) << c.size.width();
    }
}

} // namespace
} // namespace tessary
