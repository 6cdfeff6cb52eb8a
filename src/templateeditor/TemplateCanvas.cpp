#include "templateeditor/TemplateCanvas.h"
#include "invoicerender/SelectionOverlay.h"
#include "model/InvoiceTemplateElement.h"
#include "templateeditor/CanvasTextEditor.h"
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/TemplateEditorViewController.h"
#include <cmath>

namespace tessary {

TemplateCanvas::TemplateCanvas(QWidget* parent) : InvoiceView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

TemplateCanvas::~TemplateCanvas() = default;

void TemplateCanvas::setTemplateEditorViewController(TemplateEditorViewController* host)
{
    m_host = host;
    setEditorHost(host);
}

QRect TemplateCanvas::redrawArea(const InvoiceTemplateElement& element)
{
    const double grow = std::round(element.effectiveLineWidth() + 5);
    const QRectF area = element.frame().adjusted(-grow, -grow, grow, grow).united(SelectionOverlay::nameBadgeRect(element));
    return area.toAlignedRect();
}

void TemplateCanvas::redraw(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    if (BaseObject::isAlive(element))
        update(redrawArea(*element));
}

void TemplateCanvas::selectElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    auto previous = selectedElement();
    setSelectedElement(element);
    selectionDidChange(previous);
}

void TemplateCanvas::selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous)
{
    const auto current = selectedElement();
    if (previous && current
        && (!BaseObject::isAlive(previous) || !BaseObject::isAlive(current) || previous->id() == current->id()))
        return;
    redraw(previous);
    redraw(current);
    if (m_host)
        if (auto* inspector = m_host->itemDetailViewController()) {
            if (!current)
                inspector->setTemplateElement(nullptr);
            else if (BaseObject::isAlive(current))
                inspector->setTemplateElement(current);
        }
}

void TemplateCanvas::beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    if (m_textEditor)
        m_textEditor->beginTextEditing(element);
}

void TemplateCanvas::endTextEditing()
{
    if (m_textEditor)
        m_textEditor->endTextEditing();
}

} // namespace tessary
