#include "import/FormatTokenConversion.h"
#include "import/StreamArchive.h"

namespace tessary::import {

namespace {

DateFormatObjectType currentType(int32_t stored)
{
    switch (stored) {
    case 0:
        return DateFormatObjectType::month;
    case 1:
        return DateFormatObjectType::year;
    case 2:
        return DateFormatObjectType::day;
    case 4:
        return DateFormatObjectType::globalNumber;
    default: // 3, above 4, and the negative kinds the old version never wrote
        return DateFormatObjectType::clientNumber;
    }
}

InvoiceNumberFormatObject currentToken(const PreviousNumberToken& stored)
{
    InvoiceNumberFormatObject token(currentType(stored.formatType), DateFormatOptionType::short_, false);
    token.resetOption();
    if (stored.formatOption >= 0 && stored.formatOption <= 3)
        token.setFormatOption(static_cast<DateFormatOptionType>(stored.formatOption));
    return token;
}

} // namespace

std::optional<std::vector<InvoiceNumberToken>> convertFormatTokens(const QByteArray& archive)
{
    const ArchivedValue root = StreamArchive::decodeRoot(archive);
    const ArchivedArray* elements = root.array();
    if (!elements)
        return std::nullopt;
    std::vector<InvoiceNumberToken> tokens;
    for (const ArchivedValue& element : *elements) {
        if (const QString* text = element.get<QString>())
            tokens.emplace_back(*text);
        else if (const PreviousNumberToken* stored = element.get<PreviousNumberToken>())
            tokens.emplace_back(currentToken(*stored));
    }
    return tokens;
}

} // namespace tessary::import
