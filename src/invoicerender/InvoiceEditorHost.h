#pragma once
#include <memory>

namespace tessary {

class InvoiceTemplateElement;

// What a page view hands to the template editor when it shows one.
class InvoiceEditorHost {
public:
    virtual ~InvoiceEditorHost() = default;
    virtual void endTextEditing() = 0;
    virtual void selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous) = 0;
};

} // namespace tessary
