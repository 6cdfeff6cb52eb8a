#include "invoicerender/InvoiceView.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicerender/ElementColor.h"
#include "invoicerender/ExactCopy.h"
#include "invoicerender/InvoiceEditorHost.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "invoicerender/LineItemsDrawing.h"
#include "invoicerender/SelectionOverlay.h"
#include "invoicerender/TemplateObservation.h"
#include "model/Account.h"
#include "model/ImageHelpers.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include <QBackingStore>
#include <QDebug>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>

namespace tessary {

namespace {
// The pixels under area, one for one between two images of one size, format and whole pixels per
// point: the source may be under a painter, which draws into its pixels at once. False when they
// differ.
bool keepPixels(const QImage& from, const QRect& area, QImage& to)
{
    if (to.size() != from.size() || to.devicePixelRatio() != from.devicePixelRatio())
        return false;
    const auto ratio = static_cast<int>(from.devicePixelRatio());
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    return copyPixelRows(from, pixels, to, pixels.topLeft());
}

// Stored pages printed from their picture get this many pixels per point.
constexpr double printScale = 300.0 / 72.0;
// A stored page's picture has at most this many pixels, more than an A2 page printed at 300 dpi has.
constexpr double storedPageMaximumPixels = 8192.0 * 8192.0;

bool sameObject(const std::shared_ptr<InvoiceTemplateElement>& a, const std::shared_ptr<InvoiceTemplateElement>& b)
{
    return a && b && a.get() == b.get();
}
} // namespace

InvoiceView::InvoiceView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

InvoiceView::~InvoiceView()
{
    stopObservingTemplate();
    stopObservingInvoice();
}

void InvoiceView::setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    m_template = invoiceTemplate;
    templateDidChange();
}

void InvoiceView::setInvoice(const std::shared_ptr<Invoice>& invoice)
{
    m_invoice = invoice;
    invoiceDidChange();
}

void InvoiceView::setPdfPage(std::shared_ptr<QPdfDocument> document, int page)
{
    m_pdfDocument = std::move(document);
    m_pdfPage = page;
    m_pdfImage = QImage();
    redrawWholePage();
}

void InvoiceView::clearPdfPage()
{
    setPdfPage(nullptr, -1);
}

void InvoiceView::setMetrics(std::shared_ptr<InvoiceMetrics> metrics)
{
    m_metrics = std::move(metrics);
    redrawWholePage();
}

void InvoiceView::setPageNumber(int64_t number)
{
    m_pageNumber = number;
    redrawWholePage();
}

void InvoiceView::setTotalPages(int64_t count)
{
    m_totalPages = count;
    redrawWholePage();
}

void InvoiceView::setPageSize(QSizeF size)
{
    if (size != m_pageSize)
        discardWholeDrawnPage();
    m_pageSize = size;
}

void InvoiceView::redrawPageArea(const QRect& area)
{
    discardDrawnArea(area);
    update(area);
}

void InvoiceView::redrawPageRegion(const QRegion& region)
{
    for (const QRect& area : region)
        discardDrawnArea(area);
    update(region);
}

void InvoiceView::redrawWholePage()
{
    discardWholeDrawnPage();
    update();
}

void InvoiceView::discardWholeDrawnPage()
{
    if (!m_drawnPage)
        return;
    m_drawnPage->markAllStale();
    m_withoutTopLayer.markAllStale();
    m_underSelection.markAllStale();
    m_pendingChange = PendingChange::any;
    m_changeMarked = true;
}

void InvoiceView::discardDrawnArea(const QRect& area)
{
    if (!m_drawnPage)
        return;
    markWithoutTopLayerStale(area, PendingChange::any, nullptr);
    m_underSelection.markStale(area);
}

void InvoiceView::redrawSelectionArea(const QRect& area)
{
    if (m_drawnPage)
        markWithoutTopLayerStale(area, PendingChange::selectedItem, nullptr);
    update(area);
}

void InvoiceView::redrawSelectionOverlayArea(const QRect& area)
{
    if (m_drawnPage)
        m_drawnPage->markStale(area);
    update(area);
}

void InvoiceView::redrawAddedElementArea(const std::shared_ptr<InvoiceTemplateElement>& element, const QRect& area)
{
    if (m_drawnPage) {
        markWithoutTopLayerStale(area, PendingChange::addedItem, element);
        m_underSelection.markStale(area);
    }
    update(area);
}

// The changes marked before a paint, all of one kind, are drawn the quicker way that kind
// allows; a mix of kinds, anew.
void InvoiceView::markWithoutTopLayerStale(const QRect& area, PendingChange change,
                                            const std::shared_ptr<InvoiceTemplateElement>& added)
{
    if (!m_changeMarked) {
        m_changeMarked = true;
        m_pendingChange = change;
        m_addedElement = added;
    } else if (change != m_pendingChange || m_addedElement.lock() != added) {
        m_pendingChange = PendingChange::any;
    }
    m_withoutTopLayer.markStale(area);
    m_drawnPage->markStale(area);
}

void InvoiceView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        discardWholeDrawnPage();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void InvoiceView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_drawnPage && paintFromDrawnPage(painter, event->region()))
        return;
    painter.fillRect(event->rect(), Qt::white);
    drawPage(painter, DirtyArea(event->region()));
}

bool InvoiceView::paintFromDrawnPage(QPainter& painter, const QRegion& region)
{
    // Only paints into the window's own buffer: render() and grab() draw the page afresh.
    QBackingStore* store = backingStore();
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const double ratio = devicePixelRatioF();
    if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image
        || ratio != std::floor(ratio))
        return false;
    const QImage::Format format = static_cast<QImage*>(device)->format();
    QImage& page = m_drawnPage->imageFor(size(), ratio, format);
    if (page.isNull())
        return false;
    QImage& withoutTopLayer = m_withoutTopLayer.imageFor(size(), ratio, format);
    const PendingChange pending = m_pendingChange;
    const auto added = m_addedElement.lock();
    // A page without its top layer made anew keeps nothing to draw an added item over.
    const bool keptBefore = !m_withoutTopLayer.isAllStale();
    m_pendingChange = PendingChange::any;
    m_addedElement.reset();
    m_changeMarked = false;
    // Where only the selected item changed, the page under it is copied instead of drawn again;
    // where only an item was added on top, the page as it was.
    const bool apart = pending == PendingChange::selectedItem && drawsUnderSelectionApart();
    const bool overAdded = pending == PendingChange::addedItem && keptBefore && added && drawsOverAddedElement(*added);
    if (apart)
        drawUnderSelection(ratio, format);
    // Its stale areas lie inside the page's, each of which brings it up to date below.
    m_withoutTopLayer.takeStale();
    for (const QRect& area : m_drawnPage->takeStale()) {
        DrawnPage::Rows rows = m_drawnPage->rowsOf(area);
        QPainter kept(&rows.image);
        beginKeptPainter(kept, area, rows.top);
        const DirtyArea dirty{QRectF(area)};
        if (apart || overAdded) {
            kept.setCompositionMode(QPainter::CompositionMode_Source);
            drawPixelsOneForOne(kept, area, apart ? m_underSelection.image() : withoutTopLayer);
            kept.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawPageLayer(kept, dirty, PageLayer::fromItem, apart ? m_selectedElement.get() : added.get(), false);
        } else {
            kept.fillRect(area, Qt::white);
            drawPageLayer(kept, dirty, PageLayer::whole, nullptr, false);
        }
        if (!keepPixels(page, area, withoutTopLayer))
            m_withoutTopLayer.markAllStale();
        drawLineItemsLayer(kept, dirty);
        drawSelectionOverlay(kept, dirty);
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : region)
        drawPixelsOneForOne(painter, area, page);
    return true;
}

void InvoiceView::drawUnderSelection(double ratio, QImage::Format format)
{
    m_underSelection.imageFor(size(), ratio, format);
    if (m_underSelectionOf.lock() != m_selectedElement) {
        m_underSelection.markAllStale();
        m_underSelectionOf = m_selectedElement;
    }
    for (const QRect& area : m_underSelection.takeStale()) {
        DrawnPage::Rows rows = m_underSelection.rowsOf(area);
        QPainter kept(&rows.image);
        beginKeptPainter(kept, area, rows.top);
        kept.fillRect(area, Qt::white);
        drawPageLayer(kept, DirtyArea(QRectF(area)), PageLayer::underItem, m_selectedElement.get(), true);
    }
}

std::shared_ptr<InvoiceTemplate> InvoiceView::drawnTemplate() const
{
    if (BaseObject::isAlive(m_template))
        return m_template;
    if (BaseObject::isAlive(m_invoice))
        if (auto own = aliveOrNone(m_invoice->invoiceTemplate()))
            return own;
    auto account = CurrentAccountProvider::account();
    if (!account)
        return nullptr;
    auto defaults = account->defaultInvoiceTemplates();
    return defaults.count() > 0 ? aliveOrNone(defaults.at(0)) : nullptr;
}

void InvoiceView::drawStoredPage(QPainter& painter)
{
    const QRectF bounds(QPointF(0, 0), pageSize());
    const double scale = ElementDrawing::isPrinting(painter)
                             ? printScale
                             : (painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    // A page sized in hundreds of inches is pictured at fewer pixels, not at gigabytes.
    const double area = bounds.width() * bounds.height() * scale * scale;
    const double fitted = area > storedPageMaximumPixels ? scale * std::sqrt(storedPageMaximumPixels / area) : scale;
    const QSize pixels = (bounds.size() * fitted).toSize();
    if (m_pdfImage.isNull() || m_pdfImage.size() != pixels)
        m_pdfImage = m_pdfDocument->render(m_pdfPage, pixels);
    painter.drawImage(bounds, m_pdfImage);
}

void InvoiceView::drawPage(QPainter& painter, const QRectF& dirty)
{
    drawPage(painter, DirtyArea(dirty));
}

void InvoiceView::drawPage(QPainter& painter, const DirtyArea& dirty)
{
    drawPageLayer(painter, dirty, PageLayer::whole, nullptr, true);
    drawSelectionOverlay(painter, dirty);
}

// As a painter on the widget starts, clipped to the area, on kept rows that start that many points down the page.
void InvoiceView::beginKeptPainter(QPainter& painter, const QRect& area, double top) const
{
    painter.translate(0, -top);
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    painter.setBackground(palette().brush(backgroundRole()));
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    painter.setClipRect(area);
}

// Only for this view's own template, and while no item but the selected one is dragged.
bool InvoiceView::drawsUnderSelectionApart() const
{
    return !m_pdfDocument && BaseObject::isAlive(m_selectedElement) && (!m_movedElement || sameObject(m_movedElement, m_selectedElement))
           && m_template && drawnTemplate() == m_template;
}

// Whether the item just added is the last one drawn under the top layer, or in it, with no item
// dragged: then the page it was added to shows under it.
bool InvoiceView::drawsOverAddedElement(const InvoiceTemplateElement& added) const
{
    if (m_pdfDocument || m_movedElement || !m_template || drawnTemplate() != m_template)
        return false;
    return m_template->elements().last().get() == &added || m_template->jobItemsElement().get() == &added;
}

void InvoiceView::drawPageLayer(QPainter& painter, const DirtyArea& dirty, PageLayer layer, const InvoiceTemplateElement* split,
                                bool withLineItems)
{
    if (m_pdfDocument) {
        drawStoredPage(painter);
        return;
    }
    auto invoiceTemplate = drawnTemplate();
    if (!invoiceTemplate)
        return;
    // Items are drawn in the list's order with the line items last; the split item divides them.
    bool drawing = layer != PageLayer::fromItem;
    auto draw = [&](InvoiceTemplateElement& element, bool lineItems) {
        if (layer != PageLayer::whole && &element == split)
            drawing = layer == PageLayer::fromItem;
        if (drawing)
            drawShownElement(painter, element, dirty, lineItems);
    };
    if (layer != PageLayer::fromItem)
        drawBackground(painter, dirty.rect());
    auto jobItemsElement = aliveOrNone(invoiceTemplate->jobItemsElement());
    const auto elements = invoiceTemplate->elements();
    for (int i = 0, count = elements.count(); i < count; ++i) {
        InvoiceTemplateElement& element = elements.ref(i);
        if (&element != jobItemsElement.get())
            draw(element, false);
    }
    if (jobItemsElement && withLineItems)
        draw(*jobItemsElement, true);
}

void InvoiceView::drawLineItemsLayer(QPainter& painter, const DirtyArea& dirty)
{
    if (m_pdfDocument)
        return;
    if (auto invoiceTemplate = drawnTemplate())
        if (auto jobItemsElement = aliveOrNone(invoiceTemplate->jobItemsElement()))
            drawShownElement(painter, *jobItemsElement, dirty, true);
}

void InvoiceView::drawSelectionOverlay(QPainter& painter, const DirtyArea& dirty)
{
    if (m_pdfDocument || !drawnTemplate() || !BaseObject::isAlive(m_selectedElement))
        return;
    const bool moved = sameObject(m_selectedElement, m_movedElement);
    painter.save();
    if (moved)
        painter.translate(m_movedOffset);
    SelectionOverlay::drawSelection(painter, *m_selectedElement, (moved ? dirty.translated(-m_movedOffset) : dirty).rect(), 0,
                                    static_cast<int64_t>(pageSize().width()));
    painter.restore();
}

void InvoiceView::setMovedElement(const std::shared_ptr<InvoiceTemplateElement>& element, QPointF offset)
{
    m_movedElement = element;
    m_movedOffset = element ? offset : QPointF();
}

QRectF InvoiceView::shownFrame(const InvoiceTemplateElement& element) const
{
    const QRectF frame = element.frame();
    return m_movedElement.get() == &element ? frame.translated(m_movedOffset) : frame;
}

void InvoiceView::drawShownElement(QPainter& painter, InvoiceTemplateElement& element, const DirtyArea& dirty, bool lineItems)
{
    if (m_movedElement.get() != &element) {
        drawElement(painter, element, dirty, lineItems);
        return;
    }
    painter.save();
    painter.translate(m_movedOffset);
    drawElement(painter, element, dirty.translated(-m_movedOffset), lineItems);
    painter.restore();
}

void InvoiceView::drawElement(QPainter& painter, InvoiceTemplateElement& element, const DirtyArea& dirty, bool lineItems)
{
    // The frame first: it rules out most items, and more cheaply than the visibility.
    if (!dirty.intersects(ElementDrawing::drawingFrame(element)) || !element.isVisible(m_pageNumber, m_totalPages))
        return;
    // One object per item serves every page and invoice, so each page replaces its own tokens;
    // the placeholders alone follow the item's own fields.
    if (BaseObject::isAlive(m_invoice))
        element.clearCachedStrings();
    switch (element.type()) {
    case InvoiceElementType::image:
        ElementDrawing::drawImage(painter, element, m_invoice, m_imageCache, &m_handedPicture);
        break;
    case InvoiceElementType::jobItems:
        LineItemsDrawing::drawJobItems(painter, element, lineItems ? m_metrics.get() : nullptr, m_pageNumber, dirty.rect());
        break;
    case InvoiceElementType::shape:
        ElementDrawing::drawShape(painter, element);
        break;
    case InvoiceElementType::text:
        ElementDrawing::drawText(painter, element, m_invoice, m_pageNumber, m_totalPages, m_preparedTexts);
        break;
    }
}

QRectF InvoiceView::backgroundImageRect(int64_t positioning, QSizeF page, QSizeF image)
{
    const double W = page.width();
    const double H = page.height();
    const QPointF centre(W / 2, H / 2);
    const double w = image.width();
    const double h = image.height();
    auto centred = [&](QSizeF drawn) {
        const QRectF rect(centre.x() - drawn.width() / 2, centre.y() - drawn.height() / 2, drawn.width(), drawn.height());
        return QRectF(rect.toAlignedRect());
    };
    switch (positioning) {
    case 0:
        return QRectF(std::round(centre.x()) - w / 2, std::round(centre.y()) - h / 2, w, h);
    case 1: {
        QSizeF drawn(W, h * W / w);
        if (drawn.height() > H)
            drawn = QSizeF(w * H / h, H);
        return centred(drawn);
    }
    case 3:
        return QRectF(0, 0, W, H);
    default: {
        QSizeF drawn(W, h * W / w);
        if (drawn.height() < H)
            drawn = QSizeF(w * H / h, H);
        return centred(drawn);
    }
    }
}

void InvoiceView::drawBackground(QPainter& painter, const QRectF& dirty)
{
    std::shared_ptr<InvoiceTemplate> invoiceTemplate;
    if (m_template) {
        invoiceTemplate = aliveOrNone(m_template);
    } else if (BaseObject::isAlive(m_invoice)) {
        invoiceTemplate = aliveOrNone(m_invoice->invoiceTemplate());
    }
    if (!invoiceTemplate)
        return;
    const QRectF bounds(QPointF(0, 0), pageSize());
    painter.fillRect(bounds.intersected(dirty), elementColor(invoiceTemplate->backgroundColorData()));

    const bool printing = ElementDrawing::isPrinting(painter);
    auto record = aliveOrNone(invoiceTemplate->backgroundImage());
    if (!printing && record && m_cachedBackgroundRect) {
        if (const auto cached = m_imageCache.find(record->id()); cached != m_imageCache.end()) {
            painter.drawImage(*m_cachedBackgroundRect, cached->second);
            return;
        }
    }
    if (!record)
        return;
    // A record without a readable picture (every user template's empty background) is not
    // looked for again on each paint; a picture stored later comes under another name. Printing
    // reads the file afresh.
    const QString missingKey = record->id() + u'/' + record->imageUUID() + u'/' + record->resourceName()
                               + (record->isVectorImage() ? u'v' : u'r');
    if (!printing && missingKey == m_missingBackground)
        return;
    const QString file = record->fileURL();
    const QImage image = file.isEmpty() ? QImage() : readImage(file);
    if (image.isNull()) {
        m_missingBackground = missingKey;
        return;
    }
    const int64_t positioning = invoiceTemplate->backgroundImagePositioningCode();
    const QRectF rect = backgroundImageRect(positioning, bounds.size(), imagePointSize(image));
    QImage drawn;
    if (printing) {
        drawn = image;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, drawn);
        painter.restore();
    } else {
        // Fitted and covering pictures carry the screen's pixels per point; the others one.
        const bool scaled = positioning != 0 && positioning != 3;
        const double s = scaled && painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        if (auto copy = drawnImage(image, rect.size() * s)) {
            copy->setDevicePixelRatio(s);
            drawn = *copy;
            painter.drawImage(rect, drawn);
        }
    }
    m_imageCache[record->id()] = drawn;
    m_cachedBackgroundRect = rect;
}

void InvoiceView::templateDidChange()
{
    if (m_editorHost)
        m_editorHost->endTextEditing();
    stopObservingTemplate();
    observeTemplate(m_template);
    m_editing = BaseObject::isAlive(m_template) && m_template->isEditable();
    updateRegisteredDragTypes();
    auto previous = std::move(m_selectedElement);
    m_selectedElement.reset();
    m_movedElement.reset();
    if (m_editorHost)
        m_editorHost->selectionDidChange(previous);
    redrawWholePage();
}

void InvoiceView::invoiceDidChange()
{
    stopObservingInvoice();
    redrawWholePage();
    if (!BaseObject::isAlive(m_invoice))
        return;
    setTemplate(m_invoice->invoiceTemplate());
    observeInvoice(m_invoice);
}

void InvoiceView::updateRegisteredDragTypes()
{
    setAcceptDrops(m_editing);
}

void InvoiceView::observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    MainQueue::async(
        [this, invoiceTemplate] {
            stopObservingTemplate();
            m_templateObservation = TemplateObservation::subscribe(
                invoiceTemplate,
                {[this](const db::ObjectChange& change) { templateChanged(change); },
                 [this](const db::ObjectChange& change) { backgroundImageChanged(change); },
                 [this](const db::CollectionChange& change) { elementsChanged(change); }});
        },
        this);
}

void InvoiceView::stopObservingTemplate()
{
    m_templateObservation.reset();
    m_imageCache.clear();
    m_handedPicture = DecodedPicture();
    m_preparedTexts.clear();
    m_cachedBackgroundRect.reset();
    m_missingBackground.clear();
}

void InvoiceView::observeInvoice(const std::shared_ptr<Invoice>& invoice)
{
    MainQueue::async(
        [this, invoice] {
            stopObservingInvoice();
            if (!BaseObject::isAlive(invoice))
                return;
            m_invoiceToken = invoice->observe([this](const db::ObjectChange& change) {
                switch (change.kind) {
                case db::ObjectChange::Kind::Error:
                    qWarning().noquote() << kObservationErrorPrefix + change.error;
                    break;
                case db::ObjectChange::Kind::Change:
                    redrawWholePage();
                    break;
                case db::ObjectChange::Kind::Deleted:
                    setInvoice(nullptr);
                    break;
                }
            });
        },
        this);
}

void InvoiceView::stopObservingInvoice()
{
    m_invoiceToken = {};
}

void InvoiceView::forgetBackgroundImage()
{
    if (auto record = BaseObject::isAlive(m_template) ? aliveOrNone(m_template->backgroundImage()) : nullptr) {
        m_imageCache.erase(record->id());
        NotificationCenter::defaultCenter().post(kInvoiceThumbnailNeedsUpdating, m_template->id());
    }
    m_cachedBackgroundRect.reset();
    m_missingBackground.clear();
}

void InvoiceView::templateChanged(const db::ObjectChange& change)
{
    if (change.kind == db::ObjectChange::Kind::Deleted) {
        setTemplate(nullptr);
        return;
    }
    if (change.kind != db::ObjectChange::Kind::Change)
        return;
    // The items' own observation repaints what a change of the list touched.
    if (change.properties.size() == 1 && change.hasProperty(QStringLiteral("elements")))
        return;
    if (change.hasProperty(QStringLiteral("paperSizeHeight")) || change.hasProperty(QStringLiteral("paperSizeWidth"))
        || change.hasProperty(QStringLiteral("backgroundImagePositioning_data")))
        forgetBackgroundImage();
    redrawWholePage();
}

void InvoiceView::backgroundImageChanged(const db::ObjectChange& change)
{
    if (change.kind != db::ObjectChange::Kind::Change)
        return;
    redrawWholePage();
    forgetBackgroundImage();
}

void InvoiceView::elementsChanged(const db::CollectionChange& change)
{
    redrawAfterElementsChange(change);
    if (!BaseObject::isAlive(m_template))
        return;
    // By the ids the change names, not by its indices into the live list: later commits may have
    // moved that list on before this change arrives.
    for (const QString& id : change.modifiedIDs) {
        m_imageCache.erase(id);
        MainQueue::async([this] { postThumbnailNeedsUpdating(); }, this);
    }
}

void InvoiceView::postThumbnailNeedsUpdating()
{
    if (BaseObject::isAlive(m_template))
        NotificationCenter::defaultCenter().post(kInvoiceThumbnailNeedsUpdating, m_template->id());
}

} // namespace tessary
