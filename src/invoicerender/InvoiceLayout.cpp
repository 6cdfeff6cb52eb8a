/*
 * Turns a live invoice into text lines and the pages they fall on. A run makes sure there is a
 * template, finds its line-items element, and lets InvoiceLineBuilder make the lines while
 * InvoicePagination measures them; only then are the columns fitted and the lines placed. Each
 * early return leaves in the result's stop how far the run came, and the lines and pages stay
 * empty unless it reaches the end.
 */
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoiceLineBuilder.h"
#include "invoicerender/InvoicePagination.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/Profile.h"

namespace tessary {

namespace {
std::shared_ptr<Job> liveJob(const Invoice& invoice)
{
    return aliveOrNone(invoice.job());
}

// Null when a link between the job and the account is gone or the account has no default
// templates; the invoice then stays without one.
std::shared_ptr<InvoiceTemplate> firstDefaultTemplate(const Invoice& invoice)
{
    auto job = liveJob(invoice);
    auto client = job ? aliveOrNone(job->client()) : nullptr;
    auto profile = client ? aliveOrNone(client->profile()) : nullptr;
    auto account = profile ? aliveOrNone(profile->account()) : nullptr;
    if (!account)
        return nullptr;
    auto templates = account->defaultInvoiceTemplates();
    return templates.count() > 0 ? templates.at(0) : nullptr;
}

// An invoice that belongs to no database yet falls back on the default one.
db::Database& databaseOf(const Invoice& invoice)
{
    return invoice.database() ? *invoice.database() : db::Database::defaultDatabase();
}
} // namespace

void InvoiceLayout::assignDefaultTemplate(Invoice& invoice)
{
    invoice.setInvoiceTemplate(firstDefaultTemplate(invoice));
}

InvoiceLayoutResult InvoiceLayout::run(const std::shared_ptr<Invoice>& invoice)
{
    InvoiceLayoutResult result;
    if (!BaseObject::isAlive(invoice))
        return result;
    auto job = liveJob(*invoice);
    auto client = job ? aliveOrNone(job->client()) : nullptr;
    if (!client)
        return result;

    // A template that is no longer alive is replaced as well as one never set. A write is opened
    // only if none is running, as the assignment must join the caller's.
    if (!aliveOrNone(invoice->invoiceTemplate())) {
        db::Database& database = databaseOf(*invoice);
        if (database.isInWriteTransaction())
            assignDefaultTemplate(*invoice);
        else
            database.write([&] { assignDefaultTemplate(*invoice); });
    }
    // Read back because the assignment may have found no template to give.
    auto invoiceTemplate = aliveOrNone(invoice->invoiceTemplate());
    if (!invoiceTemplate)
        return result;
    auto element = aliveOrNone(invoiceTemplate->jobItemsElement());
    if (!element)
        return result;

    // Pagination and builder get the same captions, so the texts measured are the ones the lines
    // carry.
    const InvoiceCaptions captions = InvoiceCaptions::of(*invoiceTemplate, *job);
    InvoicePagination pagination(
        MeasuringStyles::of(*element), ShownColumns::of(*invoiceTemplate),
        PageCapacities::of(element->frame().height(), element->headerHeight(), element->footerHeight()),
        element->lineSpacing(), {captions.description, captions.totalBeforeTax, captions.subTotal, captions.total});

    // Read again: the invoice or its job may be gone by now.
    result.stop = InvoiceLayoutStop::pagesDropped;
    job = invoice->isInvalidated() ? nullptr : liveJob(*invoice);
    if (!job)
        return result;

    InvoiceLineBuilder builder(*invoiceTemplate, *client, captions);
    // Two passes are needed: the column widths depend on the widest texts of all lines, so no line
    // can be placed until the last one is built and fitColumns has run.
    result.lines = builder.build(*job, [&](const InvoiceLineItem& line) { pagination.measureColumns(line); });
    pagination.fitColumns(element->w());
    for (const auto& line : result.lines)
        pagination.placeLine(line);
    pagination.reserveFooterSpace(element->footerHeight());
    result.pages = pagination.finishedPages();
    result.stop = InvoiceLayoutStop::laidOut;
    return result;
}

} // namespace tessary
