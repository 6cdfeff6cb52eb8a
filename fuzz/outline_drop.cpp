// Drops reach the outline with bytes of any program's making: any bytes under our two types and
// the row list must read as no rows or as UUID-shaped ids, never crash.
#include "jobitems/JobItemsKeys.h"
#include "jobitems/OutlineDragPayload.h"
#include <QMimeData>
#include <QUuid>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first byte picks the formats the bytes go under.
    const int formats = size > 0 ? data[0] : 0;
    QMimeData mime;
    if (formats & 1)
        mime.setData(QStringLiteral("application/x-tessary-outline-rows"), bytes);
    if (formats & 2)
        mime.setData(QString(JobItemsKeys::jobItemPasteboardType), bytes);
    if (formats & 4)
        mime.setData(QString(JobItemsKeys::jobSectionPasteboardType), bytes);
    const OutlineDragPayload payload = OutlineDragPayload::read(mime);
    for (const auto& row : payload.rows) {
        if (row.id.size() != 36 || QUuid::fromString(row.id).isNull()) {
            std::fprintf(stderr, "outline_drop: not a UUID: %s\n", row.id.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
