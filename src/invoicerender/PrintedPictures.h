#pragma once
#include <QImage>
#include <QString>

namespace tessary {

// Pictures for printed pages and PDFs, at their full resolution. Every page still looks at the
// file; a file unchanged since it was last read (the same file, size and modification and change
// times) is not decoded again, so a logo on every page of a long invoice is read once.
class PrintedPictures {
public:
    // The picture in the file as `readImage` gives it; a null image when the file does not load.
    static QImage read(const QString& path);
    static void clear();

    // What is kept, so a few large pictures cannot pile up.
    static constexpr qsizetype maximumKeptBytes = 64 * 1024 * 1024;
    static constexpr size_t maximumKeptPictures = 16;
};

} // namespace tessary
