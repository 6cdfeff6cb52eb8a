// The stored token list of an invoice-number format comes from the database and from imports:
// any bytes must read as a valid list (or the empty one), and what reads must write and read back
// unchanged.
#include "model/FormatTokenList.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "token_list: %s\n", what);
        std::abort();
    }
}

bool isValid(const InvoiceNumberToken& token)
{
    const auto* object = std::get_if<InvoiceNumberFormatObject>(&token);
    if (!object)
        return true;
    const auto type = static_cast<int64_t>(object->formatType());
    const auto option = static_cast<int64_t>(object->formatOption());
    return type >= 0 && type <= 5 && option >= 0 && option <= 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto tokens = FormatTokenList::decode(bytes);
    for (const auto& token : tokens) {
        check(isValid(token), "token out of range");
        if (const auto* object = std::get_if<InvoiceNumberFormatObject>(&token)) {
            // every decoded token has a pattern text or is a counter
            check(object->isCounter() != !object->datePattern().isEmpty(), "date token without a pattern");
        }
    }
    const auto encoded = FormatTokenList::encode(tokens);
    check(encoded.has_value(), "decoded list cannot be written");
    check(FormatTokenList::decode(*encoded) == tokens, "round trip");
    return 0;
}
