#pragma once
#include "invoicerender/InvoiceView.h"
#include "templateeditor/CanvasHitTest.h"
#include "templateeditor/DragGeometry.h"
#include "templateeditor/LayoutItemRedrawAreas.h"
#include "templateeditor/SnapEdges.h"
#include "templateeditor/SnapGuides.h"
#include <QCursor>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QKeyEvent;
class QMenu;

namespace tessary::db {
class Database;
}

namespace tessary {

class CanvasTextEditor;
class TemplateEditorViewController;

// The template editor's page: the page view with its editing half, on which the layout items of
// a user template are selected, moved, resized, nudged and deleted. Built-in templates are only
// looked at: they can be selected, nothing changes them.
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
    // The same for an item the caller's write has just added on top of the page: nothing under
    // it or under the previous selection is drawn again.
    void selectAddedElement(const std::shared_ptr<InvoiceTemplateElement>& element);
    // What follows a change of the selection from previous to the current one.
    void selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous);

    // The rectangle redrawn for an item: its frame grown by its line width and 5 points, with its
    // name badge.
    static QRect redrawArea(const InvoiceTemplateElement& element, const QRectF& frame);
    QRect redrawArea(const InvoiceTemplateElement& element) const;

    // The item under a point, and the same cycling down the stack on repeated clicks at one spot.
    std::shared_ptr<InvoiceTemplateElement> elementAt(QPointF point) const;
    std::shared_ptr<InvoiceTemplateElement> elementForClick(QPointF point);
    QPointF lastClickedPoint() const { return m_clicks.lastClickedPoint(); }

    const SnapEdges& snapEdges() const { return m_snapEdges; }
    const SnapGuides& snapGuides() const { return m_guides; }

    // A write of the canvas's own, notifying everyone; the canvas redraws what it changed itself,
    // so its own delivery of that write repaints nothing more.
    void writeOwnChange(const std::function<void()>& body);
    void setTextEditor(CanvasTextEditor* editor) { m_textEditor = editor; }
    void beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element);
    void endTextEditing();

    // The context menu's Delete: removes the selected item without asking.
    void deleteSelectedElement();
    bool canDeleteSelectedElement() const;
    // The Delete key: asks, then removes the selected item.
    void confirmDeleteSelectedElement();
    // Inside the caller's write: the item with its own picture.
    static void deleteElement(InvoiceTemplateElement& element, db::Database& database);

    // Whether a key press is the canvas's own (claimed before any shortcut), and handling it.
    bool claimsKey(const QKeyEvent& event) const;
    bool handleKeyEquivalent(const QKeyEvent& event);

    // The context menu on the selection: Delete, enabled when the item may go.
    QMenu* buildContextMenu(QWidget* parent);
    // Tests: the name of the resize cursor shown, empty for another one.
    QString cursorName() const;
    // Whether a press is being dragged.
    bool isTracking() const { return m_move || m_resize; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void redrawAfterElementsChange(const db::CollectionChange& change) override;
    // The page shows no focus, so gaining or losing it repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    struct MoveDrag {
        std::shared_ptr<InvoiceTemplateElement> element;
        QPointF p0;
        QRect f0;
        bool moved = false;
        QRectF frame;
    };
    struct ResizeDrag {
        std::shared_ptr<InvoiceTemplateElement> element;
        int handle = 0;
        QRect f0;
        int64_t header0 = 0;
        int64_t footer0 = 0;
        std::optional<QPointF> anchor;
        std::shared_ptr<InvoiceTemplate> pausedTemplate; // none: nothing is paused
    };

    void redraw(const std::shared_ptr<InvoiceTemplateElement>& element);
    void selectionDidChange(const std::shared_ptr<InvoiceTemplateElement>& previous, bool currentAdded);
    void gatherSnapEdges(const std::shared_ptr<InvoiceTemplateElement>& previous, bool currentAdded);
    // Around an item the canvas itself moves, resizes or nudges.
    void redrawOwnChange(const InvoiceTemplateElement& element);
    LayoutItemRedrawAreas::AreaOf areaOfElement() const;
    void leftPress(QMouseEvent* event, int clickCount);
    void rightPress(QMouseEvent* event);
    std::optional<int> handleAt(const InvoiceTemplateElement& element, QPointF point) const;
    void updateCursor(QPointF point);
    void showGuides(const GuidePositions& guides, const QRectF& selectedFrame);

    // The tracking of a press: a move starts a turn later unless released first; a resize at once.
    void deferMove(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF p0);
    void beginMove(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF p0);
    void trackMove(QMouseEvent* event);
    void endMove();
    void beginResize(const std::shared_ptr<InvoiceTemplateElement>& element, int handle);
    void trackResize(QMouseEvent* event);
    void trackCornerResize(const ResizeDrag& drag, QPointF p, bool snapping);
    void trackSpaceLine(const ResizeDrag& drag, double py);
    void endResize();
    static void postPauseUpdates(const InvoiceTemplate& invoiceTemplate);

    TemplateEditorViewController* m_host = nullptr;
    CanvasTextEditor* m_textEditor = nullptr;
    ClickCycle m_clicks;
    SnapEdges m_snapEdges;
    // What m_snapEdges were gathered from; they follow its items until another write reaches them.
    struct SnapEdgesSource {
        std::weak_ptr<InvoiceTemplate> invoiceTemplate;
        std::shared_ptr<InvoiceTemplateElement> without;
        QSizeF page;
        bool current = false;
    } m_snapEdgesSource;
    SnapGuides m_guides;
    bool m_cancelMove = false;
    std::optional<MoveDrag> m_pendingMove;
    std::optional<MoveDrag> m_move;
    std::optional<ResizeDrag> m_resize;
    std::shared_ptr<InvoiceTemplate> m_ownChangeTemplate; // set until that write is delivered
    LayoutItemRedrawAreas m_redrawAreas;
    std::map<QString, QCursor> m_cursors;
    double m_cursorRatio = 0;
};

} // namespace tessary
