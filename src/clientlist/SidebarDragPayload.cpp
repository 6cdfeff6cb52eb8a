#include "clientlist/SidebarDragPayload.h"
#include "clientlist/ClientListKeys.h"
#include "platform/Uuid.h"
#include <QMimeData>

namespace tessary {

namespace {
constexpr qsizetype kUuidBytes = 36;

std::optional<QString> uuidOf(QByteArrayView bytes)
{
    if (bytes.size() != kUuidBytes)
        return std::nullopt;
    const QString id = QString::fromUtf8(bytes);
    return isCanonicalUuid(id) ? std::optional<QString>(id) : std::nullopt;
}
} // namespace

QMimeData* SidebarDragPayload::mimeData(const std::vector<Row>& rows)
{
    auto* data = new QMimeData;
    QByteArray list;
    for (const auto& [type, id] : rows) {
        const QString format(type);
        const QByteArray bytes = id.toUtf8();
        if (!data->hasFormat(format))
            data->setData(format, bytes);
        list += QByteArray(type.data(), type.size()) + ' ' + bytes + '\n';
    }
    data->setData(QString(ClientListKeys::rowListDragType), list);
    return data;
}

std::optional<QString> SidebarDragPayload::idOf(const QMimeData& data, QLatin1StringView type)
{
    const QString format(type);
    if (!data.hasFormat(format))
        return std::nullopt;
    return uuidOf(data.data(format));
}

QStringList SidebarDragPayload::idsOf(const QMimeData& data, QLatin1StringView type)
{
    const QString listFormat(ClientListKeys::rowListDragType);
    if (!data.hasFormat(listFormat)) {
        const auto id = idOf(data, type);
        return id ? QStringList{*id} : QStringList();
    }
    const QByteArray list = data.data(listFormat);
    if (list.size() > maxListBytes)
        return {};
    QStringList ids;
    const QByteArrayView wanted(type.data(), type.size());
    for (qsizetype start = 0; start < list.size();) {
        qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            end = list.size();
        const QByteArrayView line = QByteArrayView(list).sliced(start, end - start);
        start = end + 1;
        // "<type> <id>"; lines of other types or of any other shape are passed over.
        if (line.size() != wanted.size() + 1 + kUuidBytes || !line.startsWith(wanted) || line.at(wanted.size()) != ' ')
            continue;
        if (auto id = uuidOf(line.sliced(wanted.size() + 1)))
            ids << *id;
    }
    return ids;
}

} // namespace tessary
