#pragma once
#include "model/AttributedText.h"
#include <QString>
#include <cstdint>

namespace tessary {

class Invoice;
class InvoiceTemplateElement;

// The value of one placeholder token (its whole text, delimiters included, compared exactly) for
// a page of an invoice; empty for an unknown token, a deleted invoice or a missing link.
QString replacementText(const QString& token, const Invoice& invoice, int64_t pageNumber, int64_t totalPages);

// The text with each of its tokens replaced by its value.
QString replacedPlainText(const QString& text, const Invoice& invoice, int64_t pageNumber, int64_t totalPages);

// The element's text with its tokens replaced, in the element's font, colour and paragraph
// style. Kept on the element: a later call returns the first result until its caches are emptied.
const AttributedText& replacedText(InvoiceTemplateElement& element, const Invoice& invoice, int64_t pageNumber,
                                   int64_t totalPages);

} // namespace tessary
