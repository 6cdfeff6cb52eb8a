#pragma once
#include "model/SettingsObject.h"
#include "platform/DateFormatter.h"
#include "platform/NumberFormatter.h"

namespace tessary {

enum class InvoiceTimeDisplayFormat : int64_t { hoursAndMinutes = 0, decimalHours = 1 };

// The format region and display styles of a billing party or a client, and the texts of dates,
// amounts and durations as its invoices show them.
class DateFormatObject : public SettingsObject {
public:
    struct F : SettingsObject::F {
        enum : int {
            formatRegionIdentifier = SettingsObject::F::count,
            currencyFormatStyle_data,
            dateFormatStyle_data,
            timeDisplayFormat_data,
            invoiceTimeDisplayFormat_data,
            count
        };
    };
    static std::vector<db::FieldSpec> fields();

    QString formatRegionIdentifier() const { return getString(F::formatRegionIdentifier); }
    void setFormatRegionIdentifier(const QString& identifier) { setString(F::formatRegionIdentifier, identifier); }
    int64_t timeDisplayFormat() const { return getInt(F::timeDisplayFormat_data); }
    void setTimeDisplayFormat(int64_t code) { setInt(F::timeDisplayFormat_data, code); }

    NumberFormatter::Style currencyFormatStyle() const;
    void setCurrencyFormatStyle(NumberFormatter::Style style);
    DateFormatter::Style dateFormatStyle() const;
    void setDateFormatStyle(DateFormatter::Style style);
    InvoiceTimeDisplayFormat invoiceTimeDisplayFormat() const;
    void setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat format);

    // The date alone, in the object's region and date style.
    QString dateString(Date date) const;
    // The amount in the object's region and currency style; "00" when nothing can be made.
    QString currencyString(const Decimal& amount) const;
    // The duration as invoices write it: "1.50" in decimal hours or "1:30".
    QString timeString(double seconds) const;

    // copySettings plus the format settings, as stored.
    void copyFormatSettings(DateFormatObject& other) const;

protected:
    explicit DateFormatObject(const db::ClassSchema& schema);
    DateFormatObject(const db::ClassSchema& schema, db::LoadTag tag) : SettingsObject(schema, tag) {}

private:
    // Made once per instance and reconfigured at every use.
    mutable DateFormatter m_dateFormatter;
    mutable NumberFormatter m_currencyFormatter;
};

} // namespace tessary
