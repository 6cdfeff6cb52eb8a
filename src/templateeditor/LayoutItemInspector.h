#pragma once
#include <memory>

class QWidget;

namespace tessary {

class InvoiceTemplateElement;
class InvoiceView;

// What the editor host and the canvas ask of the layout-item inspector the host embeds.
class LayoutItemInspector {
public:
    virtual ~LayoutItemInspector() = default;
    // The inspector itself; the host puts it in its inspector place and owns it from then on.
    virtual QWidget* view() = 0;
    // The canvas whose selected item the inspector edits.
    virtual void setInvoiceView(InvoiceView* canvas) = 0;
    // Shows the item's settings pane; none empties the inspector.
    virtual void setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element) = 0;
};

} // namespace tessary
