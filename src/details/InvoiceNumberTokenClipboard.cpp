#include "details/InvoiceNumberTokenClipboard.h"
#include "model/FormatTokenList.h"
#include "platform/PropertyList.h"
#include <QMimeData>

namespace tessary {

namespace {

// Exactly the three values of a token object: a clipboard entry carries nothing else.
std::optional<InvoiceNumberFormatObject> decodeToken(const PropertyList& entry)
{
    const PropertyList::Dictionary* dictionary = entry.dictionary();
    if (!dictionary || dictionary->size() != 3)
        return std::nullopt;
    return FormatTokenList::decodeFormatObject(entry);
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
        entries.emplace_back(FormatTokenList::formatObjectEntry(written));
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
