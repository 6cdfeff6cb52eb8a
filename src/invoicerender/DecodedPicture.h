#pragma once
#include <QDateTime>
#include <QImage>
#include <QString>

namespace tessary {

// A picture just stored, as reading its file back would give it, handed to the page so that it
// is not decoded a second time to be shown. It stands for the file only while the file keeps the
// size and modification time it had when handed over.
class DecodedPicture {
public:
    DecodedPicture() = default;
    DecodedPicture(const QString& file, const QImage& image);

    // The picture when file is the one it was handed over with and unchanged since; else null.
    QImage imageOf(const QString& file) const;

private:
    QString m_file;
    qint64 m_size = -1;
    QDateTime m_modified;
    QImage m_image;
};

} // namespace tessary
