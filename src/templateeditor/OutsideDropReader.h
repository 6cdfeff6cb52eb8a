#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

namespace tessary {

// Picture data dropped without a file, to be saved in the Drops folder under its name.
struct DroppedImageData {
    QString name; // one path component, made here
    QByteArray bytes; // the encoded picture, or empty with the image set
    QImage image;
};

struct OutsideDrop {
    QStringList files; // absolute local paths
    std::vector<DroppedImageData> images;
    bool isEmpty() const { return files.isEmpty() && images.empty(); }
};

// What another program's drop may bring onto the page: local regular files that hold a picture
// or a PDF document, and picture data, each under the size limit. Remote addresses are never
// fetched, and no folder, device or pipe is read.
class OutsideDropReader {
public:
    static constexpr qint64 defaultMaxBytes = 100LL * 1024 * 1024;
    // Bytes looked at to tell a picture or a PDF document by its content.
    static constexpr qint64 sniffBytes = 4096;

    static OutsideDrop read(const QMimeData& mime, qint64 maxBytes = defaultMaxBytes);
    // The file when it is a local regular file under the limit holding a picture or a PDF.
    static bool isAcceptableFile(const QString& path, qint64 maxBytes = defaultMaxBytes);
    // A new one-component name for saved data of that suffix.
    static QString generatedName(const QString& suffix);
};

} // namespace tessary
