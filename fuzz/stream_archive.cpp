// Invoice-number formats and layout-item fonts of the previous version are stream archives read
// from the user's store: any bytes must give a valid token list or none, and a named font or none,
// in bounded time and memory.
#include "import/FormatTokenConversion.h"
#include "import/PreviousFont.h"
#include "model/FormatTokenList.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "stream_archive: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto font = import::PreviousFont::decode(bytes))
        check(!font->postScriptName.isEmpty(), "a font without a name");
    const auto tokens = import::convertFormatTokens(bytes);
    if (!tokens)
        return 0;
    for (const InvoiceNumberToken& token : *tokens) {
        if (const auto* object = std::get_if<InvoiceNumberFormatObject>(&token)) {
            const auto type = static_cast<int64_t>(object->formatType());
            const auto option = static_cast<int64_t>(object->formatOption());
            check(type >= 0 && type <= 5 && type != 4, "token kind out of range");
            check(option >= 0 && option <= 3, "token width out of range");
        }
    }
    check(FormatTokenList::encode(*tokens).has_value(), "converted tokens cannot be stored");
    return 0;
}
