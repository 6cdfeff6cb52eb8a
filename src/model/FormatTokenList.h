#pragma once
#include "model/InvoiceNumberFormatObject.h"
#include "platform/PropertyList.h"
#include <QByteArray>
#include <optional>
#include <vector>

namespace tessary {

// The stored form of an invoice-number format's token list: a binary property list holding an
// array of dictionaries, each with "stringValue" (a literal) or "formatObject" (a dictionary of
// "formatType", "formatOption" and "hideMenu").
class FormatTokenList {
public:
    // Any bytes give a valid list: data that is not such a list in every detail gives the empty one.
    static std::vector<InvoiceNumberToken> decode(const QByteArray& data);
    // None when the property list cannot be written.
    static std::optional<QByteArray> encode(const std::vector<InvoiceNumberToken>& tokens);

    // One token object as its dictionary, and back: none unless its three values are in range.
    static PropertyList::Dictionary formatObjectEntry(const InvoiceNumberFormatObject& object);
    static std::optional<InvoiceNumberFormatObject> decodeFormatObject(const PropertyList& value);
};

} // namespace tessary
