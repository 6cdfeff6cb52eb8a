#pragma once
#include "invoicerender/InvoiceEditorHost.h"
#include "platform/db/Notifications.h"
#include <QMetaObject>
#include <QWidget>
#include <memory>

class QScrollArea;

namespace tessary {

class InvoiceTemplate;
class LayoutItemInspector;
class TemplateCanvas;
class TemplateEditorSidebar;
class TemplateSelector;

// The template editor window's content: the selector strip on top, the sidebar of template
// settings on the left, the page canvas at the paper's size in a scroll area, the layout-item
// inspector on the right. It hands an opened template to the canvas, the sidebar and the
// inspector, and follows the template's paper size.
class TemplateEditorViewController : public QWidget, public InvoiceEditorHost {
    Q_OBJECT
public:
    explicit TemplateEditorViewController(QWidget* parent = nullptr);
    ~TemplateEditorViewController() override;

    TemplateCanvas* invoiceView() const { return m_invoiceView; }
    QScrollArea* canvasScrollArea() const { return m_scrollArea; }

    // Embedding: each puts the part's view in its place (the host owns the view from then on)
    // and connects it; a part whose view is destroyed is forgotten. Null takes the part out.
    void setTemplateSelectorViewController(TemplateSelector* selector);
    void setSidebarViewController(TemplateEditorSidebar* sidebar);
    void setItemDetailViewController(LayoutItemInspector* inspector);
    TemplateSelector* templateSelectorViewController() const { return m_selector; }
    TemplateEditorSidebar* sidebarViewController() const { return m_sidebar; }
    LayoutItemInspector* itemDetailViewController() const { return m_inspector; }

    std::shared_ptr<InvoiceTemplate> invoiceTemplate() const { return m_template; }
    // Opens a template: canvas, sidebar, inspector, then the canvas size and the observation.
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    void updateCanvasSize();
    // The editor's Delete when the selector does not take it: deletes the selector's target user
    // template after asking.
    void deleteSelectedThing();
    // Observes the template from the next turn of the main queue on, replacing the observation.
    void observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);

    // What the page view hands to its editor.
    void endTextEditing() override;
    void selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous) override;

    // Room for the strip, the sidebar, the whole page in its margins and the inspector; a Letter
    // page stands in until a template is open.
    QSize sizeHint() const override;

private:
    void templateChanged(const db::ObjectChange& change);
    void embed(QWidget* place, QWidget* view, QMetaObject::Connection& forget, std::function<void()> onDestroyed);

    TemplateCanvas* m_invoiceView;
    QScrollArea* m_scrollArea;
    QWidget* m_selectorPlace;
    QWidget* m_sidebarPlace;
    QWidget* m_inspectorPlace;
    TemplateSelector* m_selector = nullptr;
    TemplateEditorSidebar* m_sidebar = nullptr;
    LayoutItemInspector* m_inspector = nullptr;
    QMetaObject::Connection m_selectorGone;
    QMetaObject::Connection m_sidebarGone;
    QMetaObject::Connection m_inspectorGone;
    std::shared_ptr<InvoiceTemplate> m_template;
    db::NotificationToken m_templateNotificationToken;
};

} // namespace tessary
