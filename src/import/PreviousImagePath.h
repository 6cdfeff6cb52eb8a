#pragma once
#include <QString>

namespace tessary::import {

// The picture a store names by file name: only a single path component inside the folder's
// "images" folder that is no link; an empty path otherwise.
QString previousImagePath(const QString& folder, const QString& fileName);

} // namespace tessary::import
