// Pictures come from outside as files of any kind: storing one must never crash, must write a
// PNG within the size limit or nothing, and must never take a picture's file without a new one.
#include "model/StoredImage.h"
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "stored_image: %s\n", what);
        std::abort();
    }
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QString g_folder;

} // namespace

// Qt PDF 6.4 keeps a few small objects of every document that fails to load; that leak is the
// library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir folder;
    g_folder = folder.path();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSARY_DATA_DIR", (g_folder + QStringLiteral("/data")).toUtf8());
    static QGuiApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the extension ("pdf", none, or "PDF", which is read as a raster
    // picture) and the size limit; the rest is the file.
    const bool vector = data[0] & 1;
    const bool large = data[0] & 2;
    const bool upperCase = data[0] & 4;
    const QString path = g_folder + (vector      ? QStringLiteral("/input.pdf")
                                     : upperCase ? QStringLiteral("/input.PDF")
                                                 : QStringLiteral("/input"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly), "cannot write the input");
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }

    // One record across runs, so that every run replaces the picture of an earlier one.
    static StoredImage image;
    const QString before = image.fileURL();
    const bool hadFile = QFile::exists(before);
    image.setImageFromFile(path, large);
    const QString after = image.fileURL();
    check(!hadFile || QFile::exists(after), "the record has lost its file");
    if (after != before && QFile::exists(after)) {
        check(!QFile::exists(before), "the replaced file was left behind");
        if (!image.isVectorImage()) {
            const QSize stored = QImageReader(after).size();
            const int limit = static_cast<int>(large ? StoredImage::largeMaxImageSize : StoredImage::maxImageSize);
            check(stored.isValid(), "the stored PNG does not read");
            // Only a picture too thin to be redrawn smaller is kept larger.
            const int longer = std::max(stored.width(), stored.height());
            const int shorter = std::min(stored.width(), stored.height());
            check(longer <= limit || std::floor(double(shorter) * limit / longer) < 1, "the stored PNG is too large");
        }
    }
    return 0;
}
