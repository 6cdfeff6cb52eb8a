/*
 * Draws a template's tile and keeps its thumbnail current. Notifications and changes to the
 * template restart a short timer; when it fires, a rendering is queued on the main queue unless
 * updates are paused or one is already pending. The rendering stores a picture, which is then read
 * back from its file and kept at the screen's scale for painting. If no picture can be shown after
 * a rendering, m_waitingForChange stops showPreview() from scheduling another until something
 * changes.
 */
#include "templateeditor/InvoiceTemplateCollectionViewItem.h"
#include "controls/ElidedLabel.h"
#include "controls/ViewHelpers.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "model/ImageHelpers.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include "templateeditor/TemplateThumbnail.h"
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

namespace tessary {

namespace {
constexpr int imageAreaTop = 10;
constexpr int nameTop = 72;
constexpr int nameHeight = 16;
constexpr int outlineMilliseconds = 60;
} // namespace

InvoiceTemplateCollectionViewItem::InvoiceTemplateCollectionViewItem(QWidget* parent)
    : CollectionViewItem(parent)
    , m_nameField(new ElidedLabel(this))
    , m_coalescingTimer(new QTimer(this))
{
    resize(ClickTrackingCollectionView::itemSize);
    m_nameField->setAlignment(Qt::AlignCenter);
    QFont font = m_nameField->font();
    // The name is set smaller than the widget's normal font: 13 points become 11.05.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    m_nameField->setFont(font);
    m_nameField->setGeometry(4, nameTop, width() - 8, nameHeight);
    // One firing per start, so a rendering is not repeated unless something schedules it again.
    m_coalescingTimer->setSingleShot(true);
    m_coalescingTimer->setInterval(coalescingMilliseconds);
    connect(m_coalescingTimer, &QTimer::timeout, this, &InvoiceTemplateCollectionViewItem::thumbnailTimerFired);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The tile hears such posts for other templates too; the handlers compare the id before
    // acting.
    m_needsUpdatingObservation = center.observe(kInvoiceThumbnailNeedsUpdating, nullptr, this,
                                                [this](const Notification& n) { thumbnailNeedsUpdating(n); });
    // Both run for every post, pausing first.
    m_pauseObservation = center.observe(QString(TemplateSelectorKeys::pauseUpdatesForTemplate), nullptr, this,
                                        [this](const Notification& n) { pauseUpdates(n); });
    m_resumeObservation = center.observe(QString(TemplateSelectorKeys::resumeUpdatesForTemplate), nullptr, this,
                                         [this](const Notification& n) { resumeUpdates(n); });
}

InvoiceTemplateCollectionViewItem::~InvoiceTemplateCollectionViewItem()
{
    // The change callbacks hold a pointer to this tile, so they are ended before it goes away.
    stopObserving();
}

QRectF InvoiceTemplateCollectionViewItem::highlightRect() const
{
    // 8 points clear below the name, 2 above the picture.
    return QRectF(0, 2, width(), height() - 10);
}

// Paints from back to front: selection fill, outline, picture; the name is a child widget and lies
// on top. The fallback at the end calls loadStoredPicture() rather than showStoredPicture(), as
// the latter asks for a repaint and would do so from within painting.
void InvoiceTemplateCollectionViewItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QRectF area = highlightRect();
    if (isSelected()) {
        QPainterPath path;
        path.addRoundedRect(area, 4, 4);
        painter.fillPath(path, accent);
    }
    if (m_borderWidth > 0) {
        // The pen is centred on the path, so the path runs half a width inside.
        const qreal half = m_borderWidth / 2;
        painter.setPen(QPen(accent, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(half, half, -half, -half), 4, 4);
    }
    // Drawn for another screen's pixels: the kept copy is made again from the stored picture.
    if (!m_picture.draw(painter) && BaseObject::isAlive(m_template.get())
        && loadStoredPicture(TilePicture::deviceScale(painter)))
        m_picture.draw(painter);
}

void InvoiceTemplateCollectionViewItem::clearPicture()
{
    m_picture.clear();
    update();
}

void InvoiceTemplateCollectionViewItem::setSelected(bool selected)
{
    CollectionViewItem::setSelected(selected);
    // The fill behind a selected tile is the highlight colour, so the name takes the role meant to
    // be read on it.
    m_nameField->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::WindowText);
    repaint();
}

void InvoiceTemplateCollectionViewItem::setRightClicked(bool rightClicked)
{
    m_rightClicked = rightClicked;
    // Made on the first menu only: a strip fills with hundreds of tiles that never get one.
    if (!m_borderAnimation) {
        m_borderAnimation = new QPropertyAnimation(this, "highlightBorderWidth", this);
        m_borderAnimation->setDuration(outlineMilliseconds);
    }
    m_borderAnimation->stop();
    // Starts from the width now shown, so reversing halfway continues from there instead of
    // jumping.
    m_borderAnimation->setStartValue(m_borderWidth);
    m_borderAnimation->setEndValue(qreal(rightClicked ? outlineWidth : 0));
    m_borderAnimation->start();
}

void InvoiceTemplateCollectionViewItem::setHighlightBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

bool InvoiceTemplateCollectionViewItem::isShownTemplate(const Notification& notification) const
{
    // The post carries the template's id as a string; a post without one matches no tile.
    const QString* id = notification.objectAs<QString>();
    return id && BaseObject::isAlive(m_template.get()) && *id == m_template->id();
}

void InvoiceTemplateCollectionViewItem::thumbnailNeedsUpdating(const Notification& notification)
{
    if (!isShownTemplate(notification))
        return;
    somethingChanged();
    scheduleThumbnailUpdate();
}

void InvoiceTemplateCollectionViewItem::pauseUpdates(const Notification& notification)
{
    if (isShownTemplate(notification))
        m_updatesPaused = true;
}

void InvoiceTemplateCollectionViewItem::resumeUpdates(const Notification& notification)
{
    if (!isShownTemplate(notification))
        return;
    // Resuming schedules an update whether or not the timer fired during the pause, so changes
    // made meanwhile reach the picture.
    m_updatesPaused = false;
    m_renderingWaits = false;
    scheduleThumbnailUpdate();
}

void InvoiceTemplateCollectionViewItem::scheduleThumbnailUpdate()
{
    // Starting a running timer begins its interval again, so a burst of changes ends in one firing
    // after the last of them.
    m_coalescingTimer->start();
}

void InvoiceTemplateCollectionViewItem::thumbnailTimerFired()
{
    m_coalescingTimer->stop();
    if (m_updatesPaused) {
        m_renderingWaits = true;
        return;
    }
    // A rendering already queued will read the template when it runs, so a second one is not
    // added.
    if (m_thumbnailIsUpdating)
        return;
    // Raised before queueing and lowered at both exits of renderThumbnail(). If it stayed set,
    // later firings would stop at the check above and the picture would no longer be renewed.
    m_thumbnailIsUpdating = true;
    MainQueue::async([this] { renderThumbnail(); }, this);
}

void InvoiceTemplateCollectionViewItem::renderThumbnail()
{
    // The template may have been deleted between the queueing and this call.
    if (!BaseObject::isAlive(m_template.get())) {
        m_thumbnailIsUpdating = false;
        return;
    }
    TemplateThumbnail::renderAndStore(m_template, {&m_templateNotificationToken, &m_templateThumbnailNotificationToken});
    // Without this mark, each later refresh of the tile would schedule a rendering again for a
    // picture that cannot be shown.
    if (!showStoredPicture())
        m_waitingForChange = true;
    m_thumbnailIsUpdating = false;
}

bool InvoiceTemplateCollectionViewItem::showStoredPicture()
{
    if (!loadStoredPicture(devicePixelRatioF()))
        return false;
    update();
    return true;
}

// Reads the stored file into m_picture for the given scale, and leaves the present picture alone
// on failure. The template is used unchecked, so callers must make sure that it is alive first.
bool InvoiceTemplateCollectionViewItem::loadStoredPicture(qreal deviceScale)
{
    auto record = aliveOrNone(m_template->previewImage());
    const QString file = record ? record->fileURL() : QString();
    if (file.isEmpty())
        return false;
    // Our own PNG of at most 130 points: one reader, within the usual memory limit.
    QImageReader reader(file, "png");
    reader.setAllocationLimit(imageAllocationLimitMegabytes);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    const QSize shown = TemplateThumbnail::shownSize(QSizeF(picture.size()));
    // Centred across the tile and within a band of shownHeight that starts at imageAreaTop: a
    // picture shown 60 wide in a tile 100 wide begins at x 20.
    const QPoint place((width() - shown.width()) / 2,
                       imageAreaTop + (int(TemplateThumbnail::shownHeight) - shown.height()) / 2);
    m_picture.setImage(picture, QRect(place, shown), deviceScale);
    return true;
}

void InvoiceTemplateCollectionViewItem::showPreview()
{
    if (!BaseObject::isAlive(m_template.get()))
        return;
    // The stored picture is tried first, and a rendering is scheduled only if it cannot be shown
    // and the last attempt has not already failed.
    if (!showStoredPicture() && !m_waitingForChange)
        scheduleThumbnailUpdate();
}

void InvoiceTemplateCollectionViewItem::updateUI()
{
    if (!BaseObject::isAlive(m_template.get()))
        return;
    m_nameField->setText(m_template->name());
    m_nameField->setToolTip(ViewHelpers::plainToolTip(m_template->name()));
    showPreview();
}

void InvoiceTemplateCollectionViewItem::somethingChanged()
{
    m_waitingForChange = false;
}

void InvoiceTemplateCollectionViewItem::setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    // Lets showPreview() schedule a rendering again, whatever happened before.
    somethingChanged();
    // The observers are exchanged in a later turn of the main queue, so the old ones stay in place
    // until then.
    MainQueue::async(
        [this, invoiceTemplate] {
            // Comes before the check below, so passing null or a deleted template simply ends the
            // observation.
            stopObserving();
            if (!BaseObject::isAlive(invoiceTemplate.get()))
                return;
            m_templateNotificationToken = invoiceTemplate->observe(
                [this](const db::ObjectChange& change) { templateObjectDidChange(change); });
            // A preview record is observed only if the template has a live one at this moment.
            if (auto record = aliveOrNone(invoiceTemplate->previewImage()))
                m_templateThumbnailNotificationToken = record->observe([this](const db::ObjectChange& change) {
                    // Other kinds, such as the record's deletion, leave the tile as it is.
                    if (change.kind != db::ObjectChange::Kind::Change)
                        return;
                    somethingChanged();
                    showPreview();
                });
        },
        this);
}

void InvoiceTemplateCollectionViewItem::stopObserving()
{
    m_templateNotificationToken.invalidate();
    m_templateThumbnailNotificationToken.invalidate();
}

void InvoiceTemplateCollectionViewItem::templateObjectDidChange(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Change:
        // Must precede updateUI(), whose showPreview() looks at the flag. The rendering is
        // scheduled in any case, because the stored picture may show the template as it was before
        // the change.
        somethingChanged();
        scheduleThumbnailUpdate();
        updateUI();
        return;
    case db::ObjectChange::Kind::Deleted:
        // Dropped before the picture is cleared, so the repaint that follows finds no template
        // from which to load it again.
        m_template.reset();
        stopObserving();
        setTemplate(nullptr);
        clearPicture();
        updateUI();
        return;
    case db::ObjectChange::Kind::Error:
        return;
    }
}

} // namespace tessary
