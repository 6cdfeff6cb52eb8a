#pragma once
#include "invoicerender/InvoiceView.h"
#include <memory>

namespace tessary {

class CanvasTextEditor;
class TemplateEditorViewController;

// The template editor's page: the page view with its editing half, on which the layout items of
// a user template are selected, moved, resized, nudged and deleted.
class TemplateCanvas : public InvoiceView {
    Q_OBJECT
public:
    explicit TemplateCanvas(QWidget* parent = nullptr);
    ~TemplateCanvas() override;

    TemplateEditorViewController* templateEditorViewController() const { return m_host; }
    void setTemplateEditorViewController(TemplateEditorViewController* host);

    // The selection setter: redraws the old and new item, hands the new one to the inspector and
    // gathers the snap edges without it.
    void selectElement(const std::shared_ptr<InvoiceTemplateElement>& element);
    // What follows a change of the selection from previous to the current one.
    void selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous);

    // The rectangle redrawn for an item: its frame grown by its line width and 5 points, with its
    // name badge.
    static QRect redrawArea(const InvoiceTemplateElement& element);

    void setTextEditor(CanvasTextEditor* editor) { m_textEditor = editor; }
    void beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element);
    void endTextEditing();

private:
    void redraw(const std::shared_ptr<InvoiceTemplateElement>& element);

    TemplateEditorViewController* m_host = nullptr;
    CanvasTextEditor* m_textEditor = nullptr;
};

} // namespace tessary
