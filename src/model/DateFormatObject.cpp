#include "model/DateFormatObject.h"
#include "model/DurationText.h"
#include "platform/Locale.h"
#include <charconv>

namespace tessary {

std::vector<db::FieldSpec> DateFormatObject::fields()
{
    using db::FieldType;
    return SettingsObject::fields()
           + std::vector<db::FieldSpec>{{"formatRegionIdentifier", FieldType::String},
                                        {"currencyFormatStyle_data", FieldType::Int},
                                        {"dateFormatStyle_data", FieldType::Int},
                                        {"timeDisplayFormat_data", FieldType::Int},
                                        {"invoiceTimeDisplayFormat_data", FieldType::Int}};
}

DateFormatObject::DateFormatObject(const db::ClassSchema& schema) : SettingsObject(schema)
{
    setFormatRegionIdentifier(Locale::currentIdentifier());
}

NumberFormatter::Style DateFormatObject::currencyFormatStyle() const
{
    switch (getInt(F::currencyFormatStyle_data)) {
    case 1:
        return NumberFormatter::Style::CurrencyAccounting;
    case 2:
        return NumberFormatter::Style::CurrencyPlural;
    case 3:
        return NumberFormatter::Style::CurrencyISOCode;
    default:
        return NumberFormatter::Style::Currency;
    }
}

void DateFormatObject::setCurrencyFormatStyle(NumberFormatter::Style style)
{
    int64_t code = 0;
    switch (style) {
    case NumberFormatter::Style::CurrencyAccounting:
        code = 1;
        break;
    case NumberFormatter::Style::CurrencyPlural:
        code = 2;
        break;
    case NumberFormatter::Style::CurrencyISOCode:
        code = 3;
        break;
    default:
        break;
    }
    setInt(F::currencyFormatStyle_data, code);
}

DateFormatter::Style DateFormatObject::dateFormatStyle() const
{
    switch (getInt(F::dateFormatStyle_data)) {
    case 1:
        return DateFormatter::Style::Medium;
    case 2:
        return DateFormatter::Style::Long;
    case 3:
        return DateFormatter::Style::Full;
    default:
        return DateFormatter::Style::Short;
    }
}

void DateFormatObject::setDateFormatStyle(DateFormatter::Style style)
{
    const bool named = style == DateFormatter::Style::Medium || style == DateFormatter::Style::Long
                       || style == DateFormatter::Style::Full;
    setInt(F::dateFormatStyle_data, named ? static_cast<int64_t>(style) : 0);
}

InvoiceTimeDisplayFormat DateFormatObject::invoiceTimeDisplayFormat() const
{
    return getInt(F::invoiceTimeDisplayFormat_data) == 1 ? InvoiceTimeDisplayFormat::decimalHours
                                                         : InvoiceTimeDisplayFormat::hoursAndMinutes;
}

void DateFormatObject::setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat format)
{
    setInt(F::invoiceTimeDisplayFormat_data, format == InvoiceTimeDisplayFormat::decimalHours ? 1 : 0);
}

QString DateFormatObject::dateString(Date date) const
{
    m_dateFormatter.setLocaleIdentifier(formatRegionIdentifier());
    m_dateFormatter.setDateStyle(dateFormatStyle());
    return m_dateFormatter.format(date);
}

QString DateFormatObject::currencyString(const Decimal& amount) const
{
    m_currencyFormatter.setStyle(NumberFormatter::Style::Currency);
    m_currencyFormatter.setLocaleIdentifier(formatRegionIdentifier());
    m_currencyFormatter.setStyle(currencyFormatStyle());
    const QString text = m_currencyFormatter.format(amount);
    return text.isEmpty() ? QStringLiteral("00") : text;
}

QString DateFormatObject::timeString(double seconds) const
{
    if (invoiceTimeDisplayFormat() == InvoiceTimeDisplayFormat::decimalHours) {
        // Always a point, whatever the region: std::to_chars ignores the C locale.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds / 60 / 60, std::chars_format::fixed, 2);
        return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    }
    return durationString(seconds, false, false);
}

void DateFormatObject::copyFormatSettings(DateFormatObject& other) const
{
    copySettings(other);
    other.setFormatRegionIdentifier(formatRegionIdentifier());
    other.setInt(F::currencyFormatStyle_data, getInt(F::currencyFormatStyle_data));
    other.setInt(F::dateFormatStyle_data, getInt(F::dateFormatStyle_data));
    other.setInt(F::timeDisplayFormat_data, getInt(F::timeDisplayFormat_data));
    other.setInt(F::invoiceTimeDisplayFormat_data, getInt(F::invoiceTimeDisplayFormat_data));
}

} // namespace tessary
