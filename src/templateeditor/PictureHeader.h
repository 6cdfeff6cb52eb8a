#pragma once
#include <QSizeF>
#include <QString>
#include <optional>

namespace tessary {

// A picture file's natural size in points, read from its header without decoding the picture:
// a PDF's first page, or a raster's pixels at its resolution. None when the file is not readable.
std::optional<QSizeF> pictureNaturalSize(const QString& path);

} // namespace tessary
