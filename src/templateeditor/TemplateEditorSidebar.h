#pragma once
#include <memory>

class QWidget;

namespace tessary {

class InvoiceTemplate;

// What the editor host asks of the sidebar of template-wide settings it embeds.
class TemplateEditorSidebar {
public:
    virtual ~TemplateEditorSidebar() = default;
    // The sidebar itself; the host puts it in its sidebar place and owns it from then on.
    virtual QWidget* view() = 0;
    // The template shown, set without observing it.
    virtual std::shared_ptr<InvoiceTemplate> shownTemplate() const = 0;
    virtual void setShownTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) = 0;
    // Drops the observations of the template and of its background image.
    virtual void stopObserving() = 0;
    // Loads every control from the shown template.
    virtual void updateUI() = 0;
    // Observes the template and its background image from the next turn of the main queue on.
    virtual void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) = 0;
};

} // namespace tessary
