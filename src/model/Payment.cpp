/*
 * Describes a payment to the database and implements its construction and its two links. A static
 * initialiser hands the schema function to ModelSchema; the schema itself is built on the first
 * call and then shared by every Payment. The accessors reach a field by its index in F, so the
 * field list here and that enum must keep the same order.
 */
#include "model/Payment.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/ModelSchema.h"

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&Payment::schema);
}

const db::ClassSchema& Payment::schema()
{
    using db::FieldType;
    // Allocated with new and never deleted, so the reference stays valid even during static
    // destruction.
    static const db::ClassSchema& schema = *new db::ClassSchema("Payment",
                                        SettingsObject::fields()
                                            + std::vector<db::FieldSpec>{{"client", FieldType::Link, &Client::schema},
                                                                         {"invoice", FieldType::Link, &Invoice::schema},
                                                                         {"note", FieldType::String},
                                                                         {"lowercaseNote", FieldType::String},
                                                                         {"date", FieldType::Date},
                                                                         {"amount_data", FieldType::Data}},
                                        F::count, [] { return db::makeLoaded<Payment>(); });
    return schema;
}

Payment::Payment() : SettingsObject(schema())
{
    // A new payment starts out dated with its creation date; the LoadTag constructor below leaves
    // the date alone.
    setDate(createdDate());
}

Payment::Payment(db::LoadTag tag) : SettingsObject(schema(), tag) {}

std::shared_ptr<Client> Payment::client() const
{
    return aliveOrNone(link<Client>(F::client));
}

void Payment::setClient(const std::shared_ptr<Client>& client)
{
    setLink(F::client, client);
}

std::shared_ptr<Invoice> Payment::invoice() const
{
    return aliveOrNone(link<Invoice>(F::invoice));
}

void Payment::setInvoice(const std::shared_ptr<Invoice>& invoice)
{
    setLink(F::invoice, invoice);
}

} // namespace tessary
