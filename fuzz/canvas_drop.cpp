// Drops reach the page with bytes of any program's making: whatever formats and bytes, the drop
// reads as nothing, one layout-item type, or local files that exist and generated names.
#include "templateeditor/InvoiceItemDragPayload.h"
#include "templateeditor/OutsideDropReader.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {
[[noreturn]] void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "canvas_drop: %s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Image data and the picture check need Qt's image plugins.
    static int argc = 1;
    static char name[] = "canvas_drop";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString formats[] = {QString(InvoiceItemDragPayload::dragType), QStringLiteral("text/plain"),
                               QStringLiteral("text/uri-list"), QStringLiteral("image/png"),
                               QStringLiteral("image/jpeg"), QStringLiteral("application/x-qt-image")};
    // The first byte picks the formats the rest goes under, and whether the drag is our own.
    const int chosen = size > 0 ? data[0] : 0;
    QMimeData mime;
    for (int i = 0; i < 6; ++i)
        if (chosen & (1 << i))
            mime.setData(formats[i], bytes.mid(1));
    const bool ours = chosen & 0x40;

    if (const auto type = InvoiceItemDragPayload::read(mime, ours)) {
        const auto code = static_cast<int64_t>(*type);
        if (code < 0 || code > 16 || !ours)
            fail("type", QString::number(code));
    }
    static const QRegularExpression generated(QStringLiteral("^drop-[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.(png|jpg)$"));
    const OutsideDrop drop = OutsideDropReader::read(mime, 1 << 20);
    for (const QString& file : drop.files)
        if (!file.startsWith(u'/') || !QFileInfo(file).isFile())
            fail("file", file);
    for (const DroppedImageData& image : drop.images)
        if (!generated.match(image.name).hasMatch() || (image.bytes.isEmpty() && image.image.isNull()))
            fail("name", image.name);
    return 0;
}
