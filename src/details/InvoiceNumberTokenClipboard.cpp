#include "details/InvoiceNumberTokenClipboard.h"
#include "platform/PropertyList.h"
#include <QMimeData>

namespace tessary {

namespace {

const QString formatTypeKey = QStringLiteral("formatType");
const QString formatOptionKey = QStringLiteral("formatOption");
const QString hideMenuKey = QStringLiteral("hideMenu");

std::optional<InvoiceNumberFormatObject> decodeToken(const PropertyList& entry)
{
    const PropertyList::Dictionary* dictionary = entry.dictionary();
    if (!dictionary || dictionary->size() != 3)
        return std::nullopt;
    const PropertyList* type = entry.valueForKey(formatTypeKey);
    const PropertyList* option = entry.valueForKey(formatOptionKey);
    const PropertyList* hideMenu = entry.valueForKey(hideMenuKey);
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

} // namespace

std::optional<QByteArray> InvoiceNumberTokenClipboard::encode(const std::vector<InvoiceNumberToken>& tokens)
{
    PropertyList::Array entries;
    for (const InvoiceNumberToken& token : tokens) {
        const auto* object = std::get_if<InvoiceNumberFormatObject>(&token);
        if (!object)
            continue;
        InvoiceNumberFormatObject written(object->formatType(), DateFormatOptionType::short_, false);
        written.resetOption();
        entries.emplace_back(PropertyList::Dictionary{
            {formatTypeKey, static_cast<qint64>(written.formatType())},
            {formatOptionKey, static_cast<qint64>(written.formatOption())},
            {hideMenuKey, written.hideMenu()},
        });
    }
    if (entries.empty())
        return std::nullopt;
    QByteArray data = PropertyList(std::move(entries)).toBinary();
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

std::vector<InvoiceNumberFormatObject> InvoiceNumberTokenClipboard::decode(const QByteArray& data)
{
    const auto root = PropertyList::read(data);
    if (!root || !root->array())
        return {};
    std::vector<InvoiceNumberFormatObject> tokens;
    tokens.reserve(root->array()->size());
    for (const PropertyList& entry : *root->array()) {
        auto token = decodeToken(entry);
        if (!token)
            return {};
        tokens.push_back(*token);
    }
    return tokens;
}

void InvoiceNumberTokenClipboard::write(const std::vector<InvoiceNumberToken>& tokens, QMimeData& mime)
{
    const auto data = encode(tokens);
    if (!data)
        return;
    mime.clear();
    mime.setData(QString(mimeType), *data);
}

std::vector<InvoiceNumberFormatObject> InvoiceNumberTokenClipboard::read(const QMimeData& mime)
{
    if (!mime.hasFormat(QString(mimeType)))
        return {};
    return decode(mime.data(QString(mimeType)));
}

} // namespace tessary
