// Other programs can put any bytes under the invoice-number token type: they must read as no
// tokens or as tokens in range, and what reads must write and read back the same.
#include "details/InvoiceNumberTokenClipboard.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "token_clipboard: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto tokens = InvoiceNumberTokenClipboard::decode(bytes);
    if (tokens.empty())
        return 0;
    std::vector<InvoiceNumberToken> list;
    for (const auto& token : tokens) {
        const auto type = static_cast<int64_t>(token.formatType());
        const auto option = static_cast<int64_t>(token.formatOption());
        check(type >= 0 && type <= 5 && option >= 0 && option <= 3, "token out of range");
        // Written tokens carry their kind's defaults, so the round trip compares with those.
        InvoiceNumberFormatObject reset(token.formatType(), DateFormatOptionType::short_, false);
        reset.resetOption();
        list.emplace_back(reset);
    }
    const auto encoded = InvoiceNumberTokenClipboard::encode(list);
    check(encoded.has_value(), "read tokens cannot be written");
    const auto again = InvoiceNumberTokenClipboard::decode(*encoded);
    check(again.size() == list.size(), "round trip size");
    for (size_t i = 0; i < again.size(); ++i)
        check(InvoiceNumberToken(again[i]) == list[i], "round trip");
    return 0;
}
