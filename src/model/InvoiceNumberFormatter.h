#pragma once
#include "model/BaseObject.h"
#include "model/InvoiceNumberFormatObject.h"
#include <vector>

namespace tessary {

class Client;
class Profile;

// The invoice-number format of a client or a profile: a token list that becomes a date pattern
// with the current counters in it.
class InvoiceNumberFormatter : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int { client = BaseObject::F::count, profile, formatTokens_data, count };
    };
    static const db::ClassSchema& schema();
    static constexpr const char* nextGlobalInvoiceNumberKey = "nextGlobalInvoiceNumber";

    InvoiceNumberFormatter();
    explicit InvoiceNumberFormatter(db::LoadTag tag);

    std::shared_ptr<Client> client() const;
    void setClient(const std::shared_ptr<Client>& client);
    std::shared_ptr<Profile> profile() const;
    void setProfile(const std::shared_ptr<Profile>& profile);
    QByteArray formatTokensData() const { return getData(F::formatTokens_data); }
    void setFormatTokensData(const QByteArray& data) { setData(F::formatTokens_data, data); }

    // Undecodable stored data reads as the empty list; a list that cannot be encoded is not stored.
    std::vector<InvoiceNumberToken> formatTokens() const;
    void setFormatTokens(const std::vector<InvoiceNumberToken>& tokens);

    // The client counter of the format's client; "0001" without a live client.
    QString nextClientNumber() const;
    void setNextClientNumber(const QString& number);
    // The counter of the format's profile, else of its client's profile; "0001" without one.
    QString nextProfileNumber() const;
    void setNextProfileNumber(const QString& number);
    // The global counter of the user defaults; "0001" when it was never stored.
    static QString nextGlobalNumber();

    // A date pattern with literals and counters quoted, so a date formatter copies them as they are.
    QString invoiceNumberPattern() const;
    // The pattern these tokens would give with this format's counters.
    QString invoiceNumberPattern(const std::vector<InvoiceNumberToken>& tokens) const;
    // After a number was issued: the counters the format uses, and the global one in every case
    // (written to the user defaults at once, outside any transaction).
    void advanceCounters();

    // A new format of one client-counter token, added and linked both ways with its owner.
    static std::shared_ptr<InvoiceNumberFormatter> makeDefault(const std::shared_ptr<Client>& client,
                                                               db::Database& database);
    static std::shared_ptr<InvoiceNumberFormatter> makeDefault(const std::shared_ptr<Profile>& profile,
                                                               db::Database& database);
    // Copies this format's spare data and stored token list onto the other one, as stored.
    void copyTokens(InvoiceNumberFormatter& other) const;

private:
    // A new managed format of the one client counter, not yet owned.
    static std::shared_ptr<InvoiceNumberFormatter> addDefault(db::Database& database);
    std::shared_ptr<Profile> counterProfile() const;
};

// The counter text one higher, padded with zeros to its old length; text that is not a 64-bit
// decimal counts as 1, and the largest value stays where it is.
QString incrementedNumberString(const QString& text);

} // namespace tessary
