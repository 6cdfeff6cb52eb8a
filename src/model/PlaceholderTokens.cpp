#include "model/PlaceholderTokens.h"

namespace tessary {

namespace {
// The characters that "." of the token expression does not match.
bool isLineTerminator(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The position of the "#>" that closes a token opened at start, or -1 when a line ends first.
qsizetype closingDelimiter(QStringView text, qsizetype start)
{
    for (qsizetype i = start + 2; i + 1 < text.size(); ++i) {
        if (isLineTerminator(text[i]))
            return -1;
        if (text[i] == u'#' && text[i + 1] == u'>')
            return i;
    }
    return -1;
}
} // namespace

QString PlaceholderToken::label() const
{
    const QStringView inner = QStringView(text).mid(2, text.size() - 4);
    return inner.trimmed().toString();
}

std::vector<PlaceholderToken> placeholderTokens(QStringView text)
{
    std::vector<PlaceholderToken> tokens;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(u"<#", from);
        if (start < 0)
            break;
        const qsizetype close = closingDelimiter(text, start);
        if (close < 0) {
            // As a regular expression would: try the next starting point.
            from = start + 1;
            continue;
        }
        const qsizetype length = close + 2 - start;
        tokens.push_back({start, length, text.mid(start, length).toString()});
        from = close + 2;
    }
    return tokens;
}

} // namespace tessary
