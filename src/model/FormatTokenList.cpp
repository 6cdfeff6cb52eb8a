#include "model/FormatTokenList.h"
#include "platform/PropertyList.h"

namespace tessary {

namespace {

const QString stringValueKey = QStringLiteral("stringValue");
const QString formatObjectKey = QStringLiteral("formatObject");
const QString formatTypeKey = QStringLiteral("formatType");
const QString formatOptionKey = QStringLiteral("formatOption");
const QString hideMenuKey = QStringLiteral("hideMenu");

} // namespace

std::vector<InvoiceNumberToken> FormatTokenList::decode(const QByteArray& data)
{
    const auto root = PropertyList::read(data);
    if (!root || !root->array())
        return {};
    std::vector<InvoiceNumberToken> tokens;
    for (const PropertyList& entry : *root->array()) {
        if (!entry.dictionary())
            return {};
        std::optional<QString> text;
        if (const PropertyList* stringValue = entry.valueForKey(stringValueKey)) {
            if (!stringValue->string())
                return {};
            text = *stringValue->string();
        }
        std::optional<InvoiceNumberFormatObject> object;
        if (const PropertyList* formatObject = entry.valueForKey(formatObjectKey)) {
            object = decodeFormatObject(*formatObject);
            if (!object)
                return {};
        }
        // A literal wins over a format object stored beside it; an entry with neither is skipped.
        if (text)
            tokens.emplace_back(*text);
        else if (object)
            tokens.emplace_back(*object);
    }
    return tokens;
}

PropertyList::Dictionary FormatTokenList::formatObjectEntry(const InvoiceNumberFormatObject& object)
{
    return {
        {formatTypeKey, static_cast<qint64>(object.formatType())},
        {formatOptionKey, static_cast<qint64>(object.formatOption())},
        {hideMenuKey, object.hideMenu()},
    };
}

std::optional<InvoiceNumberFormatObject> FormatTokenList::decodeFormatObject(const PropertyList& value)
{
    if (!value.dictionary())
        return std::nullopt;
    const PropertyList* type = value.valueForKey(formatTypeKey);
    const PropertyList* option = value.valueForKey(formatOptionKey);
    const PropertyList* hideMenu = value.valueForKey(hideMenuKey);
    if (!type || !option || !hideMenu)
        return std::nullopt;
    const auto typeCode = type->integer();
    const auto optionCode = option->integer();
    const auto hide = hideMenu->boolean();
    if (!typeCode || *typeCode < 0 || *typeCode > 5 || !optionCode || *optionCode < 0 || *optionCode > 3 || !hide)
        return std::nullopt;
    return InvoiceNumberFormatObject(static_cast<DateFormatObjectType>(*typeCode),
                                     static_cast<DateFormatOptionType>(*optionCode), *hide);
}

std::optional<QByteArray> FormatTokenList::encode(const std::vector<InvoiceNumberToken>& tokens)
{
    PropertyList::Array entries;
    entries.reserve(tokens.size());
    for (const InvoiceNumberToken& token : tokens) {
        PropertyList::Dictionary entry;
        if (const QString* text = std::get_if<QString>(&token)) {
            entry.emplace(stringValueKey, *text);
        } else {
            const auto& object = std::get<InvoiceNumberFormatObject>(token);
            entry.emplace(formatObjectKey, formatObjectEntry(object));
        }
        entries.emplace_back(std::move(entry));
    }
    QByteArray data = PropertyList(std::move(entries)).toBinary();
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

} // namespace tessary
