#pragma once
#include "model/InvoiceNumberFormatObject.h"
#include <QByteArray>
#include <QLatin1StringView>
#include <optional>
#include <vector>

class QMimeData;

namespace tessary {

// Tokens of an invoice-number format as they travel through the clipboard and drags: a binary
// property list, an array of dictionaries of "formatType", "formatOption" and "hideMenu".
// Free of widgets so that the fuzz build compiles it on its own.
class InvoiceNumberTokenClipboard {
public:
    static constexpr QLatin1StringView mimeType{"com.corvane.tessary.invoiceNumberFormatTokenType"};

    // The format tokens of the list, each with its kind's default option and menu flag; literal
    // text is skipped. None when no token is left or the list cannot be written.
    static std::optional<QByteArray> encode(const std::vector<InvoiceNumberToken>& tokens);
    // Other programs can put anything under our type: only an array of dictionaries holding exactly
    // the three keys, each of its type and in range, reads; anything else gives the empty list.
    static std::vector<InvoiceNumberFormatObject> decode(const QByteArray& data);

    // Puts the encoded tokens under our type alone; writes nothing when there are none.
    static void write(const std::vector<InvoiceNumberToken>& tokens, QMimeData& mime);
    // The tokens under our type; empty without it.
    static std::vector<InvoiceNumberFormatObject> read(const QMimeData& mime);
};

} // namespace tessary
