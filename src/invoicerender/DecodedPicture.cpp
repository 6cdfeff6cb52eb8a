/*
 * Remembers an image with its file's path, size and modification time, and gives it back only
 * while all three still match.
 */
#include "invoicerender/DecodedPicture.h"
#include <QFileInfo>

namespace tessary {

DecodedPicture::DecodedPicture(const QString& file, const QImage& image)
{
    const QFileInfo info(file);
    // Returning here leaves the picture null, so imageOf answers null for every file.
    if (file.isEmpty() || image.isNull() || !info.isFile())
        return;
    m_file = file;
    m_size = info.size();
    m_modified = info.lastModified();
    m_image = image;
}

QImage DecodedPicture::imageOf(const QString& file) const
{
    if (m_image.isNull() || file != m_file)
        return {};
    const QFileInfo info(file);
    return info.isFile() && info.size() == m_size && info.lastModified() == m_modified ? m_image : QImage();
}

} // namespace tessary
