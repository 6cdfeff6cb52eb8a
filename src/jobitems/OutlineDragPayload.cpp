/*
 * Writes dragged outline rows into mime data and reads them back. The full list, in order and with
 * sections and job items mixed, goes into a private type, while two further types each carry the
 * first id of their kind. Reading prefers the list and falls back to the single ids, keeping only
 * entries that parse as UUIDs.
 */
#include "jobitems/OutlineDragPayload.h"
#include "jobitems/JobItemsKeys.h"
#include <QMimeData>
#include <QUuid>
#include <algorithm>

namespace tessary {

namespace {
// Every dragged row in order, one "kind id" line each; the two public types hold the first id.
constexpr QLatin1StringView kRowListType{"application/x-tessary-outline-rows"};
constexpr QLatin1StringView kSectionWord{"section"};
constexpr QLatin1StringView kJobItemWord{"jobItem"};
// Checked before the list is split, so oversized data yields an empty payload without being
// parsed.
constexpr qsizetype kMaxPayloadBytes = 4 * 1024 * 1024;

// The length rules out the 38-character form in braces, which QUuid would also parse.
bool isUUID(const QString& id) { return id.size() == 36 && !QUuid::fromString(id).isNull(); }
} // namespace

bool OutlineDragPayload::hasSections() const
{
    return std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.kind == Kind::Section; });
}

bool OutlineDragPayload::hasJobItems() const
{
    return std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.kind == Kind::JobItem; });
}

// Gives an empty string when no row has this kind.
QString OutlineDragPayload::firstID(Kind kind) const
{
    for (const Row& row : rows)
        if (row.kind == kind)
            return row.id;
    return {};
}

// The caller owns the result until it hands it on, as QDrag::setMimeData does. For section A and
// job items B and C, the section type holds A, the job item type holds B, and the list has three
// lines.
QMimeData* OutlineDragPayload::mimeData(const std::vector<Row>& rows)
{
    auto* data = new QMimeData;
    QByteArray list;
    for (const Row& row : rows) {
        const bool section = row.kind == Kind::Section;
        const QString type = section ? QString(JobItemsKeys::jobSectionPasteboardType) : QString(JobItemsKeys::jobItemPasteboardType);
        if (!data->hasFormat(type))
            data->setData(type, row.id.toUtf8());
        list += QByteArray(section ? kSectionWord.data() : kJobItemWord.data()) + ' ' + row.id.toUtf8() + '\n';
    }
    data->setData(kRowListType, list);
    return data;
}

OutlineDragPayload OutlineDragPayload::read(const QMimeData& data)
{
    OutlineDragPayload payload;
    const QByteArray list = data.data(kRowListType);
    if (list.size() > kMaxPayloadBytes)
        return payload;
    if (!list.isEmpty()) {
        // The newline after the last entry leaves an empty piece, which has no space and is
        // skipped. Lines with an unknown word or a malformed id are dropped without failing the
        // rest.
        for (const QByteArray& line : list.split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space < 0)
                continue;
            const QByteArray word = line.left(space);
            const QString id = QString::fromUtf8(line.mid(space + 1));
            if (!isUUID(id))
                continue;
            if (word == kSectionWord.data())
                payload.rows.push_back({Kind::Section, id});
            else if (word == kJobItemWord.data())
                payload.rows.push_back({Kind::JobItem, id});
        }
        // A list that is present decides alone, even if none of its lines were usable.
        return payload;
    }
    // A drag without our list: the one id each type holds.
    for (auto [type, kind] : {std::pair{JobItemsKeys::jobSectionPasteboardType, Kind::Section},
                              std::pair{JobItemsKeys::jobItemPasteboardType, Kind::JobItem}}) {
        // Cutting at 64 bytes bounds the conversion and still leaves room for an id with some
        // white space around it.
        const QString id = QString::fromUtf8(data.data(QString(type)).left(64)).trimmed();
        if (isUUID(id))
            payload.rows.push_back({kind, id});
    }
    return payload;
}

} // namespace tessary
