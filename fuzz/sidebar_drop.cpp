// Drops reach the sidebar with bytes of any program's making: any bytes under the five types
// must read as no id or as a UUID-shaped id, never crash.
#include "clientlist/ClientListKeys.h"
#include "clientlist/SidebarDragPayload.h"
#include <QMimeData>
#include <QUuid>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QLatin1StringView types[] = {ClientListKeys::clientDragType, ClientListKeys::jobDragType,
                                       ClientListKeys::jobFolderDragType, ClientListKeys::jobItemDragType,
                                       ClientListKeys::jobSectionDragType};
    // The first byte picks the types the rest goes under.
    const int chosen = size > 0 ? data[0] : 0;
    QMimeData mime;
    for (int i = 0; i < 5; ++i)
        if (chosen & (1 << i))
            mime.setData(QString(types[i]), bytes.mid(1));
    for (const auto type : types) {
        const auto id = SidebarDragPayload::idOf(mime, type);
        if (id && (id->size() != 36 || QUuid::fromString(*id).isNull())) {
            std::fprintf(stderr, "sidebar_drop: not a UUID: %s\n", id->toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
