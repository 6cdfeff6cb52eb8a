#include "model/Invoice.h"
#include "model/Client.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Payment.h"
#include "model/StoredPDF.h"
#include "platform/Clock.h"

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&Invoice::schema);
}

const db::ClassSchema& Invoice::schema()
{
    using db::FieldType;
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "Invoice",
        BaseObject::fields()
            + std::vector<db::FieldSpec>{
                {"name", FieldType::String},
                {"lowercaseName", FieldType::String},
                {"invoiceTemplate", FieldType::Link, &InvoiceTemplate::schema},
                {"job", FieldType::Link, &Job::schema},
                {"payments", FieldType::List, &Payment::schema},
                {"finalized", FieldType::Bool},
                {"paid", FieldType::Bool},
                {"dateRangeEnd", FieldType::Date},
                {"dateRangeStart", FieldType::Date},
                {"dueDate", FieldType::Date},
                {"hasDueDate", FieldType::Bool},
                {"invoiceDate", FieldType::Date},
                {"invoiceNumber", FieldType::String},
                {"poNumber", FieldType::String},
                {"status_data", FieldType::Int},
                {"uploaded", FieldType::Bool},
                {"url", FieldType::String},
                {"storedInvoicePDF", FieldType::Link, &StoredPDF::schema},
            },
        F::count, [] { return db::makeLoaded<Invoice>(); });
    return schema;
}

Invoice::Invoice() : BaseObject(schema())
{
    const Date now = createdDate();
    setDateRangeEnd(now);
    setDateRangeStart(now);
    setDueDate(Date::distantFuture());
    setInvoiceDate(now);
}

Invoice::Invoice(db::LoadTag tag) : BaseObject(schema(), tag) {}

std::shared_ptr<Invoice> Invoice::objectWithID(const QString& id)
{
    return lookup<Invoice>(id);
}

std::shared_ptr<InvoiceTemplate> Invoice::invoiceTemplate() const
{
    return aliveOrNone(link<InvoiceTemplate>(F::invoiceTemplate));
}

void Invoice::setInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    setLink(F::invoiceTemplate, invoiceTemplate);
}

std::shared_ptr<Job> Invoice::job() const
{
    return aliveOrNone(link<Job>(F::job));
}

void Invoice::setJob(const std::shared_ptr<Job>& job)
{
    setLink(F::job, job);
}

InvoiceStatus Invoice::status() const
{
    const int64_t code = getInt(F::status_data);
    return code >= 1 && code <= 5 ? static_cast<InvoiceStatus>(code) : InvoiceStatus::none;
}

std::shared_ptr<StoredPDF> Invoice::storedInvoicePDF() const
{
    return aliveOrNone(link<StoredPDF>(F::storedInvoicePDF));
}

void Invoice::setStoredInvoicePDF(const std::shared_ptr<StoredPDF>& pdf)
{
    setLink(F::storedInvoicePDF, pdf);
}

std::shared_ptr<Invoice> Invoice::create(const std::shared_ptr<Job>& job, db::Database& database)
{
    auto invoice = std::make_shared<Invoice>();
    invoice->setJob(job);
    invoice->setName(job->title());
    invoice->setLowercaseName(job->title().toLower());
    job->setInvoice(invoice);
    const auto client = job->client();
    invoice->setInvoiceTemplate(client ? client->defaultInvoiceTemplate() : nullptr);
    database.add(invoice);
    invoice->setStoredInvoicePDF(std::make_shared<StoredPDF>());
    return invoice;
}

void Invoice::copyValues(Invoice& target) const
{
    target.setAdditionalData(additionalData());
    target.setName(name());
    target.setLowercaseName(name().toLower());
    target.setInvoiceTemplate(invoiceTemplate());
    target.setDateRangeEnd(dateRangeEnd());
    target.setDateRangeStart(dateRangeStart());
    target.setDueDate(dueDate());
    target.setHasDueDate(hasDueDate());
    target.setInvoiceDate(invoiceDate());
    target.setInvoiceNumber(invoiceNumber());
    target.setPoNumber(poNumber());
    target.setStatus(status());
    target.setFinalized(finalized());
    target.payments().removeAll();
    target.setUploaded(false);
    target.setUrl(QString());
}

void Invoice::finalize()
{
    if (isInvalidated())
        return;
    const auto owner = job();
    const auto client = owner ? owner->client() : nullptr;
    if (!client)
        return;
    setFinalized(true);
    setInvoiceDate(Clock::now());
    setDueDate(client->dueDate());
    setInvoiceNumber(client->issueNextInvoiceNumber());
    setName(invoiceNumber());
    owner->setLocked(true);
}

} // namespace tessary
