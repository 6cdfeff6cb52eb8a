/*
 * Puts the template editor together around a scrolling page canvas and keeps the canvas at the
 * open template's paper size. The selector, sidebar and inspector come from outside; their views
 * go into places that stay hidden while empty, and the pointers to them are cleared when those
 * views are destroyed. Opening a template hands it to the canvas first, then to the sidebar, and
 * empties the inspector before the canvas is resized. Observation starts a turn later on the main
 * queue, and from then on paper size changes resize the canvas and a deletion drops the template.
 */
#include "templateeditor/TemplateEditorViewController.h"
#include "controls/FocusRing.h"
#include "model/InvoiceTemplate.h"
#include "platform/MainQueue.h"
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorSidebar.h"
#include "templateeditor/TemplateSelector.h"
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace tessary {

namespace {
// Used both for the layout around the canvas and in sizeHint(), which have to agree for the whole
// page to fit.
constexpr int pageMargin = 24;
constexpr QSize letterPage{612, 792};

// The place starts hidden so that an empty one takes no room in the layout or in sizeHint();
// embed() shows it once it holds a view.
QWidget* makePlace(QWidget* parent)
{
    auto* place = new QWidget(parent);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    place->hide();
    return place;
}
} // namespace

TemplateEditorViewController::TemplateEditorViewController(QWidget* parent)
    : QWidget(parent), m_invoiceView(nullptr), m_scrollArea(new QScrollArea(this)), m_selectorPlace(makePlace(this)),
      m_sidebarPlace(makePlace(this)), m_inspectorPlace(makePlace(this))
{
    auto* backdrop = new QWidget;
    backdrop->setBackgroundRole(QPalette::Mid);
    backdrop->setAutoFillBackground(true);
    auto* centring = new QGridLayout(backdrop);
    centring->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    // The canvas needs the backdrop as its parent, so it is created here and not in the
    // initializer list.
    m_invoiceView = new TemplateCanvas(backdrop);
    centring->addWidget(m_invoiceView, 0, 0, Qt::AlignCenter);
    m_scrollArea->setWidget(backdrop);
    // The backdrop grows with the viewport while the canvas keeps its fixed size, so a small page
    // sits centred and a large one scrolls.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    attachFocusRing(m_scrollArea);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_sidebarPlace);
    body->addWidget(m_scrollArea, 1);
    body->addWidget(m_inspectorPlace);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_selectorPlace);
    root->addLayout(body, 1);

    // The canvas edits from the start; each opened template then says whether it may.
    m_invoiceView->setTemplateEditorViewController(this);

    // The editor's Delete, unless the strip or the canvas nearer the focus takes the key first.
    auto* remove = new QAction(this);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QAction::triggered, this, [this] { deleteSelectedThing(); });
    addAction(remove);
}

TemplateEditorViewController::~TemplateEditorViewController()
{
    // The embedded views are children and die in the QWidget destructor, after this class's
    // members are gone. Their destroyed handlers write to those members, so they must be
    // disconnected first.
    disconnect(m_selectorGone);
    disconnect(m_sidebarGone);
    disconnect(m_inspectorGone);
    if (m_selector)
        m_selector->setTemplateEditorViewController(nullptr);
    m_invoiceView->setTemplateEditorViewController(nullptr);
}

// The caller stores its new part pointer before calling this, and the handler passed in clears
// that pointer when the view dies.
void TemplateEditorViewController::embed(QWidget* place, QWidget* view, QMetaObject::Connection& forget,
                                          std::function<void()> onDestroyed)
{
    // Must come before the old view is let go: when B replaces A, the pointer already holds B, and
    // A's later destruction would otherwise clear it.
    disconnect(forget);
    auto* layout = place->layout();
    while (auto* item = layout->takeAt(0)) {
        // Taking an item out of the layout leaves its widget alive, so the old view is deleted
        // separately, unless the same view is being embedded again.
        if (auto* old = item->widget(); old && old != view)
            old->deleteLater();
        delete item;
    }
    place->setVisible(view != nullptr);
    if (!view)
        return;
    layout->addWidget(view);
    forget = connect(view, &QObject::destroyed, this, std::move(onDestroyed));
}

void TemplateEditorViewController::setTemplateSelectorViewController(TemplateSelector* selector)
{
    // A selector being replaced loses its link to this editor while its pointer is still at hand;
    // setting the same one again skips this.
    if (m_selector && m_selector != selector)
        m_selector->setTemplateEditorViewController(nullptr);
    m_selector = selector;
    embed(m_selectorPlace, selector ? selector->view() : nullptr, m_selectorGone, [this] { m_selector = nullptr; });
    if (selector)
        selector->setTemplateEditorViewController(this);
}

void TemplateEditorViewController::setSidebarViewController(TemplateEditorSidebar* sidebar)
{
    m_sidebar = sidebar;
    embed(m_sidebarPlace, sidebar ? sidebar->view() : nullptr, m_sidebarGone, [this] { m_sidebar = nullptr; });
}

void TemplateEditorViewController::setItemDetailViewController(LayoutItemInspector* inspector)
{
    m_inspector = inspector;
    embed(m_inspectorPlace, inspector ? inspector->view() : nullptr, m_inspectorGone, [this] { m_inspector = nullptr; });
    if (inspector)
        inspector->setInvoiceView(m_invoiceView);
}

void TemplateEditorViewController::setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    m_invoiceView->setTemplate(invoiceTemplate);
    if (m_sidebar) {
        // The sidebar relies on this order: pending text edits are flushed to the template they
        // were typed for before the new one takes over, and the old observation ends before the
        // controls are refreshed.
        m_sidebar->setShownTemplate(invoiceTemplate);
        m_sidebar->stopObserving();
        m_sidebar->updateUI();
        m_sidebar->setTemplate(m_sidebar->shownTemplate());
    }
    if (m_inspector)
        m_inspector->setTemplateElement(nullptr);
    m_template = invoiceTemplate;
    // observeTemplate() replaces the token only on a later turn, so it is dropped here to keep
    // changes of the previous template from arriving in between.
    m_templateNotificationToken.invalidate();
    m_templateNotificationToken = {};
    updateCanvasSize();
    observeTemplate(m_template);
}

// Without a live template the canvas keeps its last size.
void TemplateEditorViewController::updateCanvasSize()
{
    if (!BaseObject::isAlive(m_template))
        return;
    const QSizeF paper = m_template->paperSize();
    m_invoiceView->setPageSize(paper);
    // The widget covers the whole page; a fraction of a point at the edge stays white. Sizes converted
    // from centimetres in float land a hair past whole points, which must not add a pixel column.
    const auto covering = [](double points) { return static_cast<int>(std::ceil(points - 0.001)); };
    // A width of 612.0004 points gives 612 pixels, while 595.28 gives 596.
    m_invoiceView->setFixedSize(covering(paper.width()), covering(paper.height()));
    m_invoiceView->redrawWholePage();
}

QSize TemplateEditorViewController::sizeHint() const
{
    // With no side parts, a Letter page asks for 612 + 48 = 660 by 792 + 48 = 840, plus the scroll
    // bar's extent each way.
    const QSize page = BaseObject::isAlive(m_template) ? m_invoiceView->size() : letterPage;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollArea);
    QSize size = page + QSize(2 * pageMargin + scrollBar, 2 * pageMargin + scrollBar);
    // isHidden() is used because isVisible() is false for every child until the window is shown,
    // and the hint is needed before that.
    for (const QWidget* side : {m_sidebarPlace, m_inspectorPlace})
        if (!side->isHidden())
            size.rwidth() += side->sizeHint().width();
    if (!m_selectorPlace->isHidden())
        size.rheight() += m_selectorPlace->sizeHint().height();
    return size;
}

void TemplateEditorViewController::deleteSelectedThing()
{
    if (!m_selector)
        return;
    const auto target = m_selector->targetIndexPath();
    // Only targets in section 1 can be deleted; with no target or another section the key does
    // nothing.
    if (target && target->section == 1)
        m_selector->confirmDeleteTemplate(target->item);
}

void TemplateEditorViewController::observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    MainQueue::async(
        [this, invoiceTemplate] {
            // Cleared again because several calls may be queued in one turn: each pass drops the
            // observation set by the one before. A null or dead template just ends the
            // observation.
            m_templateNotificationToken.invalidate();
            m_templateNotificationToken = {};
            if (!BaseObject::isAlive(invoiceTemplate))
                return;
            m_templateNotificationToken =
                invoiceTemplate->observe([this](const db::ObjectChange& change) { templateChanged(change); });
        },
        this);
}

void TemplateEditorViewController::templateChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Change:
        // A change to either side is enough, since updateCanvasSize() reads both; changes to other
        // properties are ignored here.
        if (change.hasProperty(QStringLiteral("paperSizeWidth")) || change.hasProperty(QStringLiteral("paperSizeHeight")))
            updateCanvasSize();
        break;
    case db::ObjectChange::Kind::Deleted:
        m_template.reset();
        m_templateNotificationToken.invalidate();
        m_templateNotificationToken = {};
        updateCanvasSize();
        // An observation queued earlier may still be waiting; this null pass runs after it and
        // clears what it sets.
        observeTemplate(nullptr);
        break;
    case db::ObjectChange::Kind::Error:
        break;
    }
}

// This and the selection change below go straight on to the canvas; the editor keeps no text or
// selection state of its own.
void TemplateEditorViewController::endTextEditing()
{
    m_invoiceView->endTextEditing();
}

void TemplateEditorViewController::selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous)
{
    m_invoiceView->selectionDidChange(previous);
}

} // namespace tessary
