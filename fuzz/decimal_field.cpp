// Decimal "_data" fields and decimal text come from stored and imported data: reading them must
// never crash, and whatever reads must write and read back unchanged.
#include "platform/Decimal.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using tessary::Decimal;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "decimal_field: %s\n", what);
        std::abort();
    }
}

void checkRoundTrip(const Decimal& value)
{
    const std::string text = value.toStdString();
    const Decimal read = Decimal::fromData(value.toData());
    check(read == value && read.toStdString() == text, "data round trip");

    const std::optional<Decimal> reparsed = Decimal::parse(text);
    check(reparsed && *reparsed == value && reparsed->toStdString() == text, "text round trip");
}

void checkArithmetic(const Decimal& a, const Decimal& b)
{
    const std::string text = a.toStdString();
    check((a - a).isZero(), "a - a");
    check((a + 0).toStdString() == text, "a + 0");
    check((a * 1).toStdString() == text, "a * 1");
    check((a / 1).toStdString() == text, "a / 1");
    check((a < b) == (b > a) && (a == b) == (b == a), "ordering");
    for (const auto mode : {Decimal::RoundingMode::Plain, Decimal::RoundingMode::Down, Decimal::RoundingMode::Up,
                            Decimal::RoundingMode::Bankers}) {
        const Decimal rounded = a.rounded(2, mode);
        check(!rounded.isNaN() && (rounded - a).abs() <= Decimal(1) / 100, "rounding moves by at most 0.01");
    }
    for (const Decimal& result : {a + b, a - b, a * b, b.isZero() ? a : a / b}) {
        if (!result.isNaN())
            checkRoundTrip(result);
    }
    static_cast<void>(a.toDouble());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Decimal stored = Decimal::fromData(bytes);
    check(!stored.isNaN(), "data read as NaN");
    checkRoundTrip(stored);
    // Data that read as something other than zero must have been written exactly so.
    check(stored.isZero() || stored.toData() == bytes, "accepted data that toData does not write");

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<Decimal> parsed = Decimal::parse(text)) {
        check(!parsed->isNaN(), "text parsed as NaN");
        checkRoundTrip(*parsed);
    }
    // "a|b" gives two operands.
    const size_t bar = text.find('|');
    if (bar != std::string_view::npos) {
        const std::optional<Decimal> a = Decimal::parse(text.substr(0, bar));
        const std::optional<Decimal> b = Decimal::parse(text.substr(bar + 1));
        if (a && b)
            checkArithmetic(*a, *b);
    }
    return 0;
}
