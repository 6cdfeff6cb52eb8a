#pragma once
#include "invoicerender/DecodedPicture.h"
#include "invoicerender/DirtyArea.h"
#include "invoicerender/DrawnPage.h"
#include "invoicerender/ElementDrawing.h"
#include "invoicerender/InvoiceMetrics.h"
#include "invoicerender/PreparedTextCache.h"
#include "invoicerender/TemplateObservation.h"
#include "platform/db/Notifications.h"
#include <QWidget>
#include <memory>
#include <optional>

class QPdfDocument;

namespace tessary {

class Invoice;
class InvoiceEditorHost;
class InvoiceTemplate;
class InvoiceTemplateElement;

// One page of an invoice drawn from its template: background, layout items with their tokens
// replaced and, on top, the table of the page's lines; or a page of the stored PDF. Without an
// invoice it shows a template as the editor and the thumbnails see it. Page points, origin at
// the top left; the same drawing serves the screen, images and the PDF.
class InvoiceView : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceView(QWidget* parent = nullptr);
    ~InvoiceView() override;

    std::shared_ptr<InvoiceTemplate> invoiceTemplate() const { return m_template; }
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    std::shared_ptr<Invoice> invoice() const { return m_invoice; }
    void setInvoice(const std::shared_ptr<Invoice>& invoice);
    std::shared_ptr<InvoiceTemplateElement> selectedElement() const { return m_selectedElement; }
    void setSelectedElement(const std::shared_ptr<InvoiceTemplateElement>& element) { m_selectedElement = element; }
    bool editing() const { return m_editing; }
    void setEditorHost(InvoiceEditorHost* host) { m_editorHost = host; }

    // A page of a stored document to draw instead of the template.
    void setPdfPage(std::shared_ptr<QPdfDocument> document, int page);
    void clearPdfPage();
    bool hasPdfPage() const { return m_pdfDocument != nullptr; }
    int pdfPageIndex() const { return m_pdfPage; }
    std::shared_ptr<InvoiceMetrics> metrics() const { return m_metrics; }
    void setMetrics(std::shared_ptr<InvoiceMetrics> metrics);
    int64_t pageNumber() const { return m_pageNumber; }
    void setPageNumber(int64_t number);
    int64_t totalPages() const { return m_totalPages; }
    void setTotalPages(int64_t count);

    // The page's size in points; the widget's size until set.
    QSizeF pageSize() const { return m_pageSize.isEmpty() ? QSizeF(size()) : m_pageSize; }
    void setPageSize(QSizeF size);

    // Repaints what changed in the page's drawing: an area of it, a region, or all of it.
    void redrawPageArea(const QRect& area);
    void redrawPageRegion(const QRegion& region);
    void redrawWholePage();
    // The next paint there draws the page anew instead of showing what it kept.
    void discardDrawnArea(const QRect& area);
    // Repaints an area in which only the selected item and the selection changed, so what lies
    // under the item there need not be drawn again.
    void redrawSelectionArea(const QRect& area);
    // Repaints an area in which only the selection changed: only what lies over every item there
    // is drawn again.
    void redrawSelectionOverlayArea(const QRect& area);
    // Repaints the area of an item just added on top of the page: what lay there stays, and the
    // item is drawn over it.
    void redrawAddedElementArea(const std::shared_ptr<InvoiceTemplateElement>& element, const QRect& area);

    // Paints the page's area inside dirty: on screen, into an image or into a PDF.
    void drawPage(QPainter& painter, const QRectF& dirty);
    // The same for the rectangles of a paint's region: items outside all of them are skipped.
    void drawPage(QPainter& painter, const DirtyArea& dirty);
    const ImageCache& imageCache() const { return m_imageCache; }
    // The picture just stored in file, as reading the file would give it: the next paint of an
    // item showing that file uses it instead of decoding the file again.
    void handDecodedPicture(const QString& file, const QImage& picture) { m_handedPicture = DecodedPicture(file, picture); }
    void forgetCachedImage(const QString& elementID) { m_imageCache.erase(elementID); }

    // While the editor drags an item, it is drawn shifted by offset from its stored frame, which
    // is written once the drag ends. Null draws every item where it is stored.
    void setMovedElement(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF offset);
    std::shared_ptr<InvoiceTemplateElement> movedElement() const { return m_movedElement; }
    // The frame an item is drawn in: the stored one, or the dragged one.
    QRectF shownFrame(const InvoiceTemplateElement& element) const;

    // Where a background image of that size lands on a page, by its positioning code.
    static QRectF backgroundImageRect(int64_t positioning, QSizeF page, QSizeF image);

protected:
    // From now on the page keeps what it drew on screen and draws only the parts whose drawing
    // changed; every change of what it shows must then come through the redraw functions.
    void keepDrawnPage() { m_drawnPage.emplace(); }
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // After the template's items changed: the whole page. The editor's canvas has redrawn what
    // its own writes changed already, and repaints only the items another write changed.
    virtual void redrawAfterElementsChange(const db::CollectionChange&) { redrawWholePage(); }

private:
    // What of the page's items a drawing covers: all of them, those under an item, or the item
    // with those over it.
    enum class PageLayer { whole, underItem, fromItem };
    // What the stale areas of the page drawn without its top layer wait for: any change, only
    // the selected item's, or only an item added on top.
    enum class PendingChange { any, selectedItem, addedItem };

    std::shared_ptr<InvoiceTemplate> drawnTemplate() const;
    void drawPageLayer(QPainter& painter, const DirtyArea& dirty, PageLayer layer, const InvoiceTemplateElement* split,
                       bool withLineItems);
    // The page's top layer, over every other item: the line items, then the selection.
    void drawLineItemsLayer(QPainter& painter, const DirtyArea& dirty);
    void drawSelectionOverlay(QPainter& painter, const DirtyArea& dirty);
    bool drawsUnderSelectionApart() const;
    bool drawsOverAddedElement(const InvoiceTemplateElement& added) const;
    void markWithoutTopLayerStale(const QRect& area, PendingChange change, const std::shared_ptr<InvoiceTemplateElement>& added);
    void drawUnderSelection(double ratio, QImage::Format format);
    void beginKeptPainter(QPainter& painter, const QRect& area, double top) const;
    void drawBackground(QPainter& painter, const QRectF& dirty);
    void drawElement(QPainter& painter, InvoiceTemplateElement& element, const DirtyArea& dirty, bool lineItems);
    void drawShownElement(QPainter& painter, InvoiceTemplateElement& element, const DirtyArea& dirty, bool lineItems);
    void drawStoredPage(QPainter& painter);
    bool paintFromDrawnPage(QPainter& painter, const QRegion& region);
    void discardWholeDrawnPage();

    void templateDidChange();
    void invoiceDidChange();
    void updateRegisteredDragTypes();
    void observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    void stopObservingTemplate();
    void observeInvoice(const std::shared_ptr<Invoice>& invoice);
    void stopObservingInvoice();
    void templateChanged(const db::ObjectChange& change);
    void backgroundImageChanged(const db::ObjectChange& change);
    void elementsChanged(const db::CollectionChange& change);
    void postThumbnailNeedsUpdating();
    void forgetBackgroundImage();

    InvoiceEditorHost* m_editorHost = nullptr;
    bool m_editing = false;
    std::shared_ptr<InvoiceTemplate> m_template;
    std::shared_ptr<InvoiceTemplateElement> m_selectedElement;
    std::shared_ptr<InvoiceTemplateElement> m_movedElement;
    QPointF m_movedOffset;
    std::shared_ptr<Invoice> m_invoice;
    TemplateObservation::Subscription m_templateObservation;
    db::NotificationToken m_invoiceToken;
    std::shared_ptr<QPdfDocument> m_pdfDocument;
    int m_pdfPage = -1;
    QImage m_pdfImage;
    std::shared_ptr<InvoiceMetrics> m_metrics;
    int64_t m_pageNumber = 1;
    int64_t m_totalPages = 1;
    QSizeF m_pageSize;
    std::optional<QRectF> m_cachedBackgroundRect;
    QString m_missingBackground; // the background record found without a picture
    ImageCache m_imageCache;
    DecodedPicture m_handedPicture;
    PreparedTextCache m_preparedTexts;
    std::optional<DrawnPage> m_drawnPage;
    // The page as drawn without its top layer, kept as m_drawnPage's areas are drawn, before
    // that layer goes over them; stale wherever m_drawnPage's items are.
    DrawnPage m_withoutTopLayer;
    // The kind of the changes marked since the last paint.
    PendingChange m_pendingChange = PendingChange::any;
    std::weak_ptr<InvoiceTemplateElement> m_addedElement; // with PendingChange::addedItem
    bool m_changeMarked = false;
    // The page as drawn under the selected item (m_underSelectionOf), kept beside m_drawnPage.
    DrawnPage m_underSelection;
    std::weak_ptr<InvoiceTemplateElement> m_underSelectionOf;
};

} // namespace tessary
