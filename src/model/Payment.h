/*
 * Declares a payment as a settings object with six fields of its own, reached by index through
 * inherited getters and setters.
 */
#pragma once
#include "model/SettingsObject.h"

namespace tessary {

class Client;
class Invoice;

// Money received from a client against an invoice; kept so that stored payments stay and count.
class Payment : public SettingsObject {
public:
    struct F : SettingsObject::F {
        // Numbering continues where the inherited fields end, so count is the total with the
        // inherited ones included.
        enum : int { client = SettingsObject::F::count, invoice, note, lowercaseNote, date, amount_data, count };
    };
    static const db::ClassSchema& schema();

    Payment();
    explicit Payment(db::LoadTag tag);

    std::shared_ptr<Client> client() const;
    void setClient(const std::shared_ptr<Client>& client);
    std::shared_ptr<Invoice> invoice() const;
    void setInvoice(const std::shared_ptr<Invoice>& invoice);
    QString note() const { return getString(F::note); }
    // Leaves lowercaseNote as it is; a caller that wants the two in step sets both.
    void setNote(const QString& note) { setString(F::note, note); }
    QString lowercaseNote() const { return getString(F::lowercaseNote); }
    void setLowercaseNote(const QString& note) { setString(F::lowercaseNote, note); }
    Date date() const { return getDate(F::date); }
    // Qualified because this one-argument setDate hides the inherited setter that takes a field
    // index.
    void setDate(Date date) { db::Object::setDate(F::date, date); }
    Decimal amount() const { return decimalField(F::amount_data); }
    void setAmount(const Decimal& amount) { setDecimalField(F::amount_data, amount); }
};

} // namespace tessary
