/*
 * Turns a date or counter token of an invoice number into a date pattern, and into the sample text
 * shown in the editor. The type picks the pattern letters and the option picks their width;
 * counters have no pattern and show a fixed label instead.
 */
#include "model/InvoiceNumberFormatObject.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace tessary {

// Depends on the current type, so call it after setFormatType. A month then gives "MMMM", a year
// "yyyy" and a day "dd".
void InvoiceNumberFormatObject::resetOption()
{
    switch (m_formatType) {
    case DateFormatObjectType::month:
        m_formatOption = DateFormatOptionType::long_;
        break;
    case DateFormatObjectType::year:
    case DateFormatObjectType::day:
        m_formatOption = DateFormatOptionType::medium;
        break;
    case DateFormatObjectType::clientNumber:
    case DateFormatObjectType::profileNumber:
    case DateFormatObjectType::globalNumber:
        m_formatOption = DateFormatOptionType::short_;
        break;
    }
    m_hideMenu = isCounter();
}

QString InvoiceNumberFormatObject::datePattern() const
{
    // Years and days know two widths only, so short and veryshort give the same pattern, for
    // example "d" for a day. The month has a separate pattern for each of the four options.
    const bool wide = m_formatOption == DateFormatOptionType::medium || m_formatOption == DateFormatOptionType::long_;
    switch (m_formatType) {
    case DateFormatObjectType::month:
        switch (m_formatOption) {
        case DateFormatOptionType::short_:
            return QStringLiteral("MM");
        case DateFormatOptionType::medium:
            return QStringLiteral("MMM");
        case DateFormatOptionType::long_:
            return QStringLiteral("MMMM");
        case DateFormatOptionType::veryshort:
            return QStringLiteral("M");
        }
        break;
    case DateFormatObjectType::year:
        return wide ? QStringLiteral("yyyy") : QStringLiteral("yy");
    case DateFormatObjectType::day:
        return wide ? QStringLiteral("dd") : QStringLiteral("d");
    default:
        break;
    }
    return QString();
}

QString InvoiceNumberFormatObject::displayString() const
{
    // Counters return before any formatting, since datePattern would give them an empty pattern.
    switch (m_formatType) {
    case DateFormatObjectType::clientNumber:
        return QStringLiteral("Client #");
    case DateFormatObjectType::profileNumber:
        return QStringLiteral("Profile #");
    case DateFormatObjectType::globalNumber:
        return QStringLiteral("Global #");
    default:
        break;
    }
    // The editor shows a year of the medium width as four digits, like the long one.
    QString pattern = datePattern();
    if (m_formatType == DateFormatObjectType::year)
        pattern = m_formatOption == DateFormatOptionType::short_ ? QStringLiteral("yy") : QStringLiteral("yyyy");
    DateFormatter formatter;
    formatter.setPattern(pattern);
    return formatter.format(Clock::now());
}

} // namespace tessary
