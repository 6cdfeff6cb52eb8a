// The defaults file, template files and imported archives are property lists from outside: reading
// them must never crash, and whatever reads must write and read back unchanged.
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using tessary::PropertyList;
using tessary::UserDefaults;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "defaults_file: %s\n", what);
        std::abort();
    }
}

bool holdsDate(const PropertyList& value)
{
    if (value.type() == PropertyList::Type::Date)
        return true;
    if (const PropertyList::Array* items = value.array())
        for (const PropertyList& item : *items)
            if (holdsDate(item))
                return true;
    if (const PropertyList::Dictionary* entries = value.dictionary())
        for (const auto& entry : *entries)
            if (holdsDate(entry.second))
                return true;
    return false;
}

void checkRoundTrip(const PropertyList& value)
{
    QString error;
    const std::optional<PropertyList> binary = PropertyList::read(value.toBinary(), &error);
    check(binary.has_value(), "written binary list does not read back");
    check(*binary == value, "binary round trip changed the value");

    const QByteArray xml = value.toXml();
    const std::optional<PropertyList> fromXml = PropertyList::read(xml, &error);
    // XML keeps whole seconds only, and has no form for dates far outside the calendar's range.
    if (!holdsDate(value)) {
        check(fromXml.has_value(), "written XML list does not read back");
        check(*fromXml == value, "XML round trip changed the value");
    }
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Loading the bytes as the defaults file: a dictionary becomes the application domain, anything
// else is set aside and the defaults start empty.
void checkDefaultsFile(const QByteArray& bytes, const std::optional<PropertyList>& value)
{
    static QTemporaryDir folder;
    check(folder.isValid(), "no temporary folder");
    QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    {
        QFile file(dir.filePath(QStringLiteral("Defaults.plist")));
        check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "cannot write the file");
    }
    const UserDefaults defaults(folder.path(), QString());
    const PropertyList::Dictionary* entries = value ? value->dictionary() : nullptr;
    if (entries) {
        for (const auto& [key, item] : *entries)
            check(defaults.objectForKey(key) == item, "defaults differ from the file");
    } else {
        check(!dir.exists(QStringLiteral("Defaults.plist")), "unreadable file was not set aside");
        check(dir.entryList(QDir::Files | QDir::Hidden).size() == 1, "unreadable file was not kept");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(quiet);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<PropertyList> value = PropertyList::read(bytes, &error);
    check(value.has_value() != !error.isEmpty(), "error reported with a value, or none without");
    if (value)
        checkRoundTrip(*value);
    checkDefaultsFile(bytes, value);
    return 0;
}
