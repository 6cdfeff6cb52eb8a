/*
 * Fills the placeholder tokens of invoice texts with the values of one invoice and page.
 * replacedText works only when the element holds no cached string: it passes the element's text to
 * replacedPlainText, which finds the tokens and asks replacementText for the value of each. Values
 * come from the invoice itself, from the page numbers passed in, or from the job, client and
 * profile reached one link after another. A link that comes back null ends that walk, and the
 * token becomes empty text.
 */
#include "invoicerender/PlaceholderReplacement.h"
#include "invoicerender/ElementColor.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/PlaceholderTokens.h"
#include "model/Profile.h"

namespace tessary {

namespace {
// Goes through the job, so a client returned here implies that the invoice's job was there as
// well. replacementText relies on this.
std::shared_ptr<Client> clientOf(const Invoice& invoice)
{
    auto job = aliveOrNone(invoice.job());
    return job ? aliveOrNone(job->client()) : nullptr;
}

std::shared_ptr<Profile> profileOf(const Invoice& invoice)
{
    auto client = clientOf(invoice);
    return client ? aliveOrNone(client->profile()) : nullptr;
}
} // namespace

QString replacementText(const QString& token, const Invoice& invoice, int64_t pageNumber, int64_t totalPages)
{
    // Tested before any token, so even the page tokens come back empty for an invalidated invoice.
    if (invoice.isInvalidated())
        return {};
    if (token == u"<#Total Cost#>") {
        auto job = aliveOrNone(invoice.job());
        auto client = clientOf(invoice);
        // The job needs no test of its own: without it clientOf would have returned null. The
        // client is needed because it formats the job's number.
        return client ? client->currencyString(job->total()) : QString();
    }
    if (token == u"<#Total Hours#>") {
        auto job = aliveOrNone(invoice.job());
        auto client = clientOf(invoice);
        return client ? client->timeString(job->roundedDuration()) : QString();
    }
    if (token == u"<#Profile Address#>") {
        auto profile = profileOf(invoice);
        return profile ? profile->address() : QString();
    }
    if (token == u"<#Profile Name#>") {
        auto profile = profileOf(invoice);
        return profile ? profile->name() : QString();
    }
    if (token == u"<#Client Address#>") {
        auto client = clientOf(invoice);
        return client ? client->address() : QString();
    }
    if (token == u"<#Client Name#>") {
        auto client = clientOf(invoice);
        return client ? client->name() : QString();
    }
    // Given whether or not the invoice is finalized, unlike the invoice number below.
    if (token == u"<#PO Number#>")
        return invoice.poNumber();
    if (token == u"<#Invoice Date#>" || token == u"<#Due Date#>") {
        // Not looked up before the invoice is issued.
        if (!invoice.finalized())
            return {};
        auto client = clientOf(invoice);
        if (!client)
            return {};
        // Both dates share this branch, so the token is compared again to choose between them; the
        // client supplies the format.
        return client->dateString(token == u"<#Invoice Date#>" ? invoice.invoiceDate() : invoice.dueDate());
    }
    if (token == u"<#Invoice Number#>")
        return invoice.finalized() ? invoice.invoiceNumber() : QString();
    if (token == u"<#Page Number#>")
        return QString::number(pageNumber);
    if (token == u"<#Total Pages#>")
        return QString::number(totalPages);
    // An unmatched token vanishes from the text: "<#Page number#>" with a small n ends up here.
    return {};
}

QString replacedPlainText(const QString& text, const Invoice& invoice, int64_t pageNumber, int64_t totalPages)
{
    QString result = text;
    // Positions refer to the original text. In "<#Page Number#> of <#Total Pages#>" the second
    // token starts at 19; putting "2" for the first one beforehand would move it to 5. Values are
    // not searched for tokens themselves.
    const auto tokens = placeholderTokens(text);
    // From the end, so that every earlier position still names unchanged characters.
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token)
        result.replace(token->position, token->length, replacementText(token->text, invoice, pageNumber, totalPages));
    return result;
}

const AttributedText& replacedText(InvoiceTemplateElement& element, const Invoice& invoice, int64_t pageNumber,
                                   int64_t totalPages)
{
    if (!element.cachedReplacementString()) {
        TextAttributes attributes;
        attributes.font = element.font();
        attributes.foregroundColor = elementColor(element.colorData());
        attributes.alignment = static_cast<int64_t>(element.textAlignment());
        attributes.lineSpacing = static_cast<double>(element.lineSpacing());
        // The label list stays empty because the tokens are ordinary text by now, with no capsules
        // left to draw.
        element.setCachedReplacementString(
            AttributedText(replacedPlainText(element.text(), invoice, pageNumber, totalPages), {}, attributes));
    }
    return *element.cachedReplacementString();
}

} // namespace tessary
