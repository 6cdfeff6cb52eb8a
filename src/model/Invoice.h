#pragma once
#include "model/BaseObject.h"

namespace tessary {

class InvoiceTemplate;
class Job;
class Payment;
class StoredPDF;

// Stored codes 1 to 5 keep their value, every other reads as 0; only the importer gives two of
// them a meaning.
enum class InvoiceStatus : int64_t { none = 0, notPaidInFull = 1, code2 = 2, code3 = 3, code4 = 4, paidInFull = 5 };

// The invoice record that every job owns: live until finalized, then numbered and dated.
class Invoice : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int {
            name = BaseObject::F::count,
            lowercaseName,
            invoiceTemplate,
            job,
            payments,
            finalized,
            paid,
            dateRangeEnd,
            dateRangeStart,
            dueDate,
            hasDueDate,
            invoiceDate,
            invoiceNumber,
            poNumber,
            status_data,
            uploaded,
            url,
            storedInvoicePDF,
            count
        };
    };
    static const db::ClassSchema& schema();

    Invoice();
    explicit Invoice(db::LoadTag tag);

    // None for an empty id or a deleted invoice; invoices are never trashed.
    static std::shared_ptr<Invoice> objectWithID(const QString& id);

    QString name() const { return getString(F::name); }
    void setName(const QString& name) { setString(F::name, name); }
    QString lowercaseName() const { return getString(F::lowercaseName); }
    void setLowercaseName(const QString& name) { setString(F::lowercaseName, name); }
    std::shared_ptr<InvoiceTemplate> invoiceTemplate() const;
    void setInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    std::shared_ptr<Job> job() const;
    void setJob(const std::shared_ptr<Job>& job);
    db::List<Payment> payments() const { return list<Payment>(F::payments); }
    bool finalized() const { return getBool(F::finalized); }
    void setFinalized(bool finalized) { setBool(F::finalized, finalized); }
    bool paid() const { return getBool(F::paid); }
    void setPaid(bool paid) { setBool(F::paid, paid); }
    Date dateRangeEnd() const { return getDate(F::dateRangeEnd); }
    void setDateRangeEnd(Date date) { setDate(F::dateRangeEnd, date); }
    Date dateRangeStart() const { return getDate(F::dateRangeStart); }
    void setDateRangeStart(Date date) { setDate(F::dateRangeStart, date); }
    Date dueDate() const { return getDate(F::dueDate); }
    void setDueDate(Date date) { setDate(F::dueDate, date); }
    bool hasDueDate() const { return getBool(F::hasDueDate); }
    void setHasDueDate(bool has) { setBool(F::hasDueDate, has); }
    Date invoiceDate() const { return getDate(F::invoiceDate); }
    void setInvoiceDate(Date date) { setDate(F::invoiceDate, date); }
    QString invoiceNumber() const { return getString(F::invoiceNumber); }
    void setInvoiceNumber(const QString& number) { setString(F::invoiceNumber, number); }
    QString poNumber() const { return getString(F::poNumber); }
    void setPoNumber(const QString& number) { setString(F::poNumber, number); }
    InvoiceStatus status() const;
    void setStatus(InvoiceStatus status) { setInt(F::status_data, static_cast<int64_t>(status)); }
    bool uploaded() const { return getBool(F::uploaded); }
    void setUploaded(bool uploaded) { setBool(F::uploaded, uploaded); }
    QString url() const { return getString(F::url); }
    void setUrl(const QString& url) { setString(F::url, url); }
    std::shared_ptr<StoredPDF> storedInvoicePDF() const;
    void setStoredInvoicePDF(const std::shared_ptr<StoredPDF>& pdf);

    // A new invoice for the job, added to the database and linked both ways.
    static std::shared_ptr<Invoice> create(const std::shared_ptr<Job>& job, db::Database& database);
    // Copies this invoice's values onto the target; job, paid flag and PDF record stay the target's.
    void copyValues(Invoice& target) const;
    // Issues the invoice: dates, number and name, and locks the job. Nothing without a live job
    // and client.
    void finalize();
};

} // namespace tessary
