// Counts in the previous version's invoice lines are read from texts: the strict reader must
// agree with a plain reference on every text.
#include "import/NumberFromText.h"
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::optional<int64_t> reference(const std::string& text)
{
    const size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() == start)
        return std::nullopt;
    for (size_t index = start; index < text.size(); ++index)
        if (text[index] < '0' || text[index] > '9')
            return std::nullopt;
    // from_chars takes a minus but no plus.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    int64_t value = 0;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Only texts that are their bytes' UTF-8 compare: the reference reads bytes.
    if (text.toUtf8() != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        return 0;
    if (tessary::import::numberFromText(text) != reference(bytes)) {
        std::fprintf(stderr, "number_from_text: disagrees with the reference\n");
        std::abort();
    }
    return 0;
}
