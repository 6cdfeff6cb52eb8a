/*
 * Checks two steps of a drop from another program: reading the offered data into local file paths
 * or pictures, and keeping picture data as files in a folder of its own. The reader tests hand in
 * MIME data with a byte limit and look at what is taken. The folder tests save and remove real
 * files and check permissions, refused names and links, so their fixture clears the folder before
 * and after each one.
 */
#include "platform/DataFolder.h"
#include "support/TestEnvironment.h"
#include "templateeditor/DropsFolder.h"
#include "templateeditor/OutsideDropReader.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::test {
namespace {

// The same size gives the same bytes, so a result can be compared with a second call.
QByteArray pngBytes(QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns an empty string when the file cannot be opened.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

QMimeData* urlDrop(const QList<QUrl>& urls)
{
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

TEST(OutsideDrop, OnlyLocalRegularPictureAndPdfFilesUnderTheLimitAreTaken)
{
    const QString folder = freshFolder();
    const QString png = writeFile(folder + "/picture.png", pngBytes());
    const QString pdf = writeFile(folder + "/document.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n");
    const QString capitalPdf = writeFile(folder + "/SCAN.PDF", "%PDF-1.7\n");
    // The content decides and not the name: this file ends in .png but holds words.
    const QString text = writeFile(folder + "/notes.png", "just some words, no picture");
    const QString empty = writeFile(folder + "/empty.png", "");
    // A real picture padded past the limit, so its size is the ground for refusal.
    const QString large = writeFile(folder + "/large.png", pngBytes(QSize(300, 300)) + QByteArray(5000, 'x'));
    const QString fifo = folder + "/pipe.png";
    // Opening a pipe for reading normally waits for a writer, so a reader that opens it before
    // looking at the file type would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(folder).mkdir("folder.png");
    const QString link = folder + "/link.png";
    ASSERT_TRUE(QFile::link(png, link));

    const qint64 limit = 4096;
    ASSERT_GT(QFileInfo(large).size(), limit);
    // Beyond ordinary files the list has a link, taken because it leads to a picture, and a device
    // that reads without end. A file URL naming another host is refused although the path after
    // the host exists here.
    const std::pair<QUrl, bool> cases[] = {
        {QUrl::fromLocalFile(png), true},
        {QUrl::fromLocalFile(pdf), true},
        {QUrl::fromLocalFile(capitalPdf), true},
        {QUrl::fromLocalFile(link), true}, // the user's own link to a picture
        {QUrl::fromLocalFile(text), false},
        {QUrl::fromLocalFile(empty), false},
        {QUrl::fromLocalFile(large), false},
        {QUrl::fromLocalFile(fifo), false},
        {QUrl::fromLocalFile(folder + "/folder.png"), false},
        {QUrl::fromLocalFile("/dev/zero"), false},
        {QUrl::fromLocalFile(folder + "/missing.png"), false},
        {QUrl("https://example.com/picture.png"), false},
        {QUrl("file://otherhost" + png), false},
        {QUrl("ftp://example.com" + png), false},
    };
    for (const auto& [url, taken] : cases) {
        std::unique_ptr<QMimeData> mime(urlDrop({url}));
        const OutsideDrop drop = OutsideDropReader::read(*mime, limit);
        EXPECT_EQ(drop.files.size(), taken ? 1 : 0) << url.toString().toStdString();
        EXPECT_TRUE(drop.images.empty());
    }

    // Several files come in their order; the refused ones are left out.
    std::unique_ptr<QMimeData> several(urlDrop({QUrl::fromLocalFile(png), QUrl::fromLocalFile(text), QUrl::fromLocalFile(pdf)}));
    EXPECT_EQ(OutsideDropReader::read(*several, limit).files, (QStringList{png, pdf}));
}

TEST(OutsideDrop, PictureDataGetsAGeneratedNameUnderTheLimit)
{
    // 36 characters of lowercase hex and hyphens, the length of a UUID written without braces.
    const QRegularExpression generated("^drop-[0-9a-f-]{36}\\.(png|jpg)$");
    QMimeData png;
    png.setData("image/png", pngBytes());
    OutsideDrop drop = OutsideDropReader::read(png, 4096);
    ASSERT_EQ(drop.images.size(), 1u);
    EXPECT_TRUE(generated.match(drop.images[0].name).hasMatch()) << drop.images[0].name.toStdString();
    EXPECT_TRUE(drop.images[0].name.endsWith(".png"));
    EXPECT_EQ(drop.images[0].bytes, pngBytes());
    // Reading the same data twice gives two names, which matters because save refuses a name that
    // already exists.
    EXPECT_NE(OutsideDropReader::read(png, 4096).images[0].name, drop.images[0].name);

    QMimeData large;
    large.setData("image/png", pngBytes() + QByteArray(5000, 'x'));
    EXPECT_TRUE(OutsideDropReader::read(large, 4096).isEmpty());
    QMimeData mislabelled;
    // PNG bytes under a JPEG label: label and content must agree.
    mislabelled.setData("image/jpeg", pngBytes());
    EXPECT_TRUE(OutsideDropReader::read(mislabelled, 4096).isEmpty());
    QMimeData text;
    text.setText("/etc/passwd");
    EXPECT_TRUE(OutsideDropReader::read(text, 4096).isEmpty());

    QMimeData qtImage;
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    qtImage.setImageData(image);
    drop = OutsideDropReader::read(qtImage, 4096);
    ASSERT_EQ(drop.images.size(), 1u);
    EXPECT_TRUE(drop.images[0].name.endsWith(".png"));
    EXPECT_EQ(drop.images[0].image.size(), QSize(10, 10));
    QMimeData hugeImage;
    // At four bytes a pixel this takes 40,000 bytes in memory, over the limit of 4096, while the
    // 10 by 10 image above takes 400.
    hugeImage.setImageData(QImage(100, 100, QImage::Format_ARGB32));
    EXPECT_TRUE(OutsideDropReader::read(hugeImage, 4096).isEmpty());
}

// lstat looks at a link itself and not at its target. If it fails, the zeroed status gives 0,
// which matches none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

class DropsFolderTest : public ::testing::Test {
protected:
    // The second call removes a link or plain file standing at the folder's path, which the first
    // does not take away.
    void SetUp() override { QDir(DropsFolder::path()).removeRecursively(); QFile::remove(DropsFolder::path()); }
    void TearDown() override { SetUp(); }
};

TEST_F(DropsFolderTest, SavedDataLiesPrivatelyInTheDataFolderUntilRemoved)
{
    EXPECT_EQ(DropsFolder::path(), DataFolder::path() + "/Drops");
    const auto saved = DropsFolder::save("drop-1.png", pngBytes());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, DropsFolder::path() + "/drop-1.png");
    EXPECT_EQ(modeOf(DropsFolder::path()), 0700u);
    EXPECT_EQ(modeOf(*saved), 0600u);
    QFile file(*saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pngBytes());
    // A name made twice is not written over.
    EXPECT_FALSE(DropsFolder::save("drop-1.png", "other"));
    DropsFolder::remove(*saved);
    EXPECT_FALSE(QFileInfo::exists(*saved));
}

TEST_F(DropsFolderTest, NamesOfMoreThanOneComponentAndFilesElsewhereAreRefused)
{
    // save takes a single path component; these names lead to the folder above, to a subfolder or
    // to nothing, and must come back with an error text.
    for (const QString& name : {QString("../escape.png"), QString("a/b.png"), QString(".."), QString()}) {
        QString error;
        EXPECT_FALSE(DropsFolder::save(name, "x", &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(DataFolder::path() + "/escape.png"));
    const QString own = writeFile(freshFolder() + "/mine.png", pngBytes());
    DropsFolder::remove(own);
    EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(DropsFolderTest, ALinkPlantedAtTheFolderIsNeverFollowed)
{
    const QString elsewhere = freshFolder();
    ASSERT_TRUE(QFile::link(elsewhere, DropsFolder::path()));
    QString error;
    EXPECT_FALSE(DropsFolder::save("drop-2.png", pngBytes(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // By its path this file lies in the drops folder, but the link leads to the other one, so
    // remove must not touch it.
    const QString planted = writeFile(elsewhere + "/drop-3.png", "keep");
    DropsFolder::remove(DropsFolder::path() + "/drop-3.png");
    EXPECT_TRUE(QFileInfo::exists(planted));
}

TEST_F(DropsFolderTest, AFolderOpenToOthersIsMadePrivate)
{
    // The folder exists before save runs, and chmod opens it whatever the umask is, so save has to
    // tighten it and not just create it privately.
    ASSERT_TRUE(QDir().mkpath(DropsFolder::path()));
    ::chmod(QFile::encodeName(DropsFolder::path()).constData(), 0777);
    EXPECT_TRUE(DropsFolder::save("drop-4.png", pngBytes()));
    EXPECT_EQ(modeOf(DropsFolder::path()), 0700u);
}

} // namespace
} // namespace tessary::test
