// The previous version's store is a file the user picks: any bytes as that file must open with a
// reason for failing, or read every described value of every record without a crash, and the
// layouts' texts, colours, dictionaries and fonts through their readers.
#include "import/GeometryText.h"
#include "import/KeyedArchive.h"
#include "import/LayoutConversion.h"
#include "import/PreviousFont.h"
#include "import/PreviousStore.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace tessary::import;

namespace {

void readEveryValue(const PreviousRecord& record, const EntityDescription& entity)
{
    for (const AttributeDescription& attribute : entity.attributes) {
        switch (attribute.kind) {
        case ValueKind::Text: (void)record.text(attribute.name); break;
        case ValueKind::Integer: (void)record.integer(attribute.name); break;
        case ValueKind::Real: (void)record.real(attribute.name); break;
        case ValueKind::Boolean: (void)record.boolean(attribute.name); break;
        case ValueKind::Date: (void)record.date(attribute.name); break;
        case ValueKind::Decimal: (void)record.decimal(attribute.name); break;
        case ValueKind::Data: (void)record.data(attribute.name); break;
        case ValueKind::Record: (void)record.record(attribute.name); break;
        case ValueKind::Set: (void)record.set(attribute.name); break;
        }
    }
}

// What the template import reads of a layout or layout item besides plain values.
void readLayoutValues(const PreviousRecord& record)
{
    for (const char* key : {"paperSizeAsString", "tasksRectAsString", "tasksRect2AsString", "itemRectAsString"})
        if (const auto text = record.text(QString::fromLatin1(key)))
            (void)GeometryText::rect(*text);
    for (const char* key : {"backgroundColor", "horizontalLineColor", "color"})
        if (const auto data = record.data(QString::fromLatin1(key)))
            (void)archivedColor(*data);
    if (const auto data = record.data(QStringLiteral("extensiblePropertiesData")))
        (void)KeyedArchive::decodeRoot(*data);
    if (const auto data = record.data(QStringLiteral("fontData")))
        (void)PreviousFont::decode(*data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    {
        QFile file(folder.filePath(QString::fromLatin1(PreviousStore::storeFileName)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const ModelDescription& model = ModelDescription::previousVersion();
    QString error;
    const std::unique_ptr<PreviousStore> store = PreviousStore::open(folder.path(), model, &error);
    if (!store)
        return 0;
    for (const EntityDescription& entity : model.entities()) {
        try {
            for (const PreviousRecord* record : store->records(entity.name)) {
                readEveryValue(*record, entity);
                readLayoutValues(*record);
            }
        } catch (const StoreReadError&) {
        }
    }
    return 0;
}
