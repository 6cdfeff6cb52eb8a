// Drops reach the sidebar with bytes of any program's making: any bytes under the five types and
// the row list must read as no id or as UUID-shaped ids, never crash.
#include "clientlist/ClientListKeys.h"
#include "clientlist/SidebarDragPayload.h"
#include <QMimeData>
#include <QUuid>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {
void requireUuid(const QString& id)
{
    if (id.size() != 36 || QUuid::fromString(id).isNull()) {
        std::fprintf(stderr, "sidebar_drop: not a UUID: %s\n", id.toUtf8().constData());
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QLatin1StringView types[] = {ClientListKeys::clientDragType, ClientListKeys::jobDragType,
                                       ClientListKeys::jobFolderDragType, ClientListKeys::jobItemDragType,
                                       ClientListKeys::jobSectionDragType, ClientListKeys::rowListDragType};
    // The first byte picks the formats the rest goes under.
    const int chosen = size > 0 ? data[0] : 0;
    QMimeData mime;
    for (int i = 0; i < 6; ++i)
        if (chosen & (1 << i))
            mime.setData(QString(types[i]), bytes.mid(1));
    for (int i = 0; i < 5; ++i) {
        if (const auto id = SidebarDragPayload::idOf(mime, types[i]))
            requireUuid(*id);
        for (const QString& id : SidebarDragPayload::idsOf(mime, types[i]))
            requireUuid(id);
    }
    return 0;
}
