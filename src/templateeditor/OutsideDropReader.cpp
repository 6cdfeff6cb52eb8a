/*
 * Turns the MIME data of a drop into local file paths or one picture held in memory. Acceptable
 * files win; without them read tries the encoded formats in table order, then Qt's decoded image.
 * Files are judged by type, size and first bytes, not by their suffix. An empty result means
 * nothing in the drop could be used.
 */
#include "templateeditor/OutsideDropReader.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {
struct DataFormat {
    QLatin1StringView mimeType;
    QLatin1StringView suffix;
    QByteArray signature;
};

// The order is the preference: a drop offering both formats gives the PNG.
const DataFormat dataFormats[] = {
    {QLatin1StringView("image/png"), QLatin1StringView("png"), QByteArray("\x89PNG\r\n\x1a\n", 8)},
    {QLatin1StringView("image/jpeg"), QLatin1StringView("jpg"), QByteArray("\xff\xd8\xff", 3)},
};
constexpr QLatin1StringView qtImageType{"application/x-qt-image"};

bool holdsPictureOrPdf(const QByteArray& head)
{
    if (head.startsWith("%PDF-"))
        return true;
    QByteArray copy = head;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The format is told from the content alone, and only formats Qt has an image plugin for are
    // recognised.
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

bool isLocalFileUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("file")
           && (url.host().isEmpty() || url.host() == QLatin1String("localhost")) && !url.path().isEmpty();
}
} // namespace

QString OutsideDropReader::generatedName(const QString& suffix)
{
    // A fresh UUID in the name keeps two drops from colliding.
    return QStringLiteral("drop-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + suffix;
}

bool OutsideDropReader::isAcceptableFile(const QString& path, qint64 maxBytes)
{
    // Only a regular file is opened at all (opening a device can act on it); opened without
    // blocking, so a pipe put in its place never stalls the drop, and checked again once open.
    struct stat named {};
    // stat follows symbolic links, so a link to a regular file is accepted and a link to a folder
    // is not.
    if (::stat(QFile::encodeName(path).constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool acceptable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0
                      && status.st_size <= maxBytes;
    if (acceptable) {
        // A 100-byte file gives a 100-byte buffer, a large one 4096. The read may still return
        // less, so just the bytes received are examined.
        QByteArray head(static_cast<qsizetype>(std::min<qint64>(sniffBytes, status.st_size)), Qt::Uninitialized);
        const ssize_t got = ::read(fd, head.data(), static_cast<size_t>(head.size()));
        acceptable = got > 0 && holdsPictureOrPdf(head.left(got));
    }
    ::close(fd);
    return acceptable;
}

OutsideDrop OutsideDropReader::read(const QMimeData& mime, qint64 maxBytes)
{
    OutsideDrop drop;
    if (mime.hasUrls()) {
        for (const QUrl& url : mime.urls()) {
            if (!isLocalFileUrl(url))
                continue;
            const QString path = url.toLocalFile();
            // The C calls end a path at its first null character, so a path holding one would name
            // a different file from the one checked.
            if (!path.startsWith(u'/') || path.contains(QChar(0)))
                continue;
            if (isAcceptableFile(path, maxBytes))
                drop.files << path;
        }
        if (!drop.files.isEmpty())
            return drop;
    }
    // Reached also when URLs were present but none passed, such as a web picture dragged with both
    // its address and its data.
    for (const DataFormat& format : dataFormats) {
        if (!mime.hasFormat(QString(format.mimeType)))
            continue;
        const QByteArray bytes = mime.data(QString(format.mimeType));
        // Data that is too large or does not match its declared type is passed over, and the next
        // format gets its turn.
        if (bytes.size() <= maxBytes && bytes.startsWith(format.signature)) {
            drop.images.push_back({generatedName(QString(format.suffix)), bytes, {}});
            return drop;
        }
    }
    if (mime.hasFormat(QString(qtImageType))) {
        const QVariant value = mime.imageData();
        if (value.typeId() == QMetaType::QImage) {
            const QImage image = value.value<QImage>();
            // The limit applies to the decoded pixels here: 4000 by 3000 at 4 bytes each is
            // 48,000,000 bytes and passes the default, while 6000 by 5000 is 120,000,000 and does
            // not.
            if (!image.isNull() && image.sizeInBytes() <= maxBytes)
                drop.images.push_back({generatedName(QStringLiteral("png")), {}, image});
        }
    }
    return drop;
}

} // namespace tessary
