#pragma once
#include <QString>
#include <cstdint>
#include <variant>

namespace tessary {

enum class DateFormatObjectType : int64_t {
    month = 0,
    year = 1,
    day = 2,
    clientNumber = 3,
    profileNumber = 4,
    globalNumber = 5
};

// short and long are C++ keywords, hence the trailing underscores.
enum class DateFormatOptionType : int64_t { short_ = 0, medium = 1, long_ = 2, veryshort = 3 };

// One date or counter token of an invoice-number format.
class InvoiceNumberFormatObject {
public:
    InvoiceNumberFormatObject() = default;
    InvoiceNumberFormatObject(DateFormatObjectType type, DateFormatOptionType option, bool hideMenu)
        : m_formatType(type), m_formatOption(option), m_hideMenu(hideMenu)
    {
    }

    // The default width and menu flag of the token's type.
    void resetOption();

    DateFormatObjectType formatType() const { return m_formatType; }
    void setFormatType(DateFormatObjectType type) { m_formatType = type; }
    DateFormatOptionType formatOption() const { return m_formatOption; }
    void setFormatOption(DateFormatOptionType option) { m_formatOption = option; }
    bool hideMenu() const { return m_hideMenu; }
    void setHideMenu(bool hide) { m_hideMenu = hide; }

    bool isCounter() const { return m_formatType >= DateFormatObjectType::clientNumber; }
    // The date pattern of a date token ("MM", "yyyy", "d"); empty for a counter.
    QString datePattern() const;
    // What the number-format editor shows for the token: today's month, "Client #", ...
    QString displayString() const;

    bool operator==(const InvoiceNumberFormatObject&) const = default;

private:
    DateFormatObjectType m_formatType = DateFormatObjectType::month;
    DateFormatOptionType m_formatOption = DateFormatOptionType::short_;
    bool m_hideMenu = false;
};

// An item of a format's token list: a literal text or a date or counter token.
using InvoiceNumberToken = std::variant<QString, InvoiceNumberFormatObject>;

} // namespace tessary
