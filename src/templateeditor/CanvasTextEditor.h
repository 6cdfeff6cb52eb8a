#pragma once
#include <memory>

namespace tessary {

class InvoiceTemplateElement;

// Inline text editing on the canvas, put in by whoever builds it.
class CanvasTextEditor {
public:
    virtual ~CanvasTextEditor() = default;
    // A double click on a selected item; only text items open an editor.
    virtual void beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element) = 0;
    // Ends an open edit, keeping what was typed; nothing when none is open.
    virtual void endTextEditing() = 0;
};

} // namespace tessary
