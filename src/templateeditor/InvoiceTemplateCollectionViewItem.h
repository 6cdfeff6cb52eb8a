#pragma once
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include "templateeditor/ClickTrackingCollectionView.h"
#include "templateeditor/TilePicture.h"
#include <QPointer>
#include <memory>

class QPropertyAnimation;
class QTimer;

namespace tessary {

class ElidedLabel;
class InvoiceTemplate;

// One tile of the template strip: the template's name under a small picture of its page, filled
// with the accent colour when selected and outlined while its context menu is open. It keeps the
// picture current: changes announced by page views, or of the template itself, render the page
// again 0.2 seconds after the last of them and store it as the template's preview image.
class InvoiceTemplateCollectionViewItem : public CollectionViewItem {
    Q_OBJECT
    Q_PROPERTY(qreal highlightBorderWidth READ highlightBorderWidth WRITE setHighlightBorderWidth)
public:
    static constexpr int coalescingMilliseconds = 200;
    static constexpr int outlineWidth = 4;

    explicit InvoiceTemplateCollectionViewItem(QWidget* parent = nullptr);
    ~InvoiceTemplateCollectionViewItem() override;

    // The template shown; set by the selector before setTemplate.
    std::shared_ptr<InvoiceTemplate> invoiceTemplate() const { return m_template; }
    void setInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) { m_template = invoiceTemplate; }

    // Starts observing the template on the next turn.
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    void stopObserving();
    // Shows the name and the stored picture.
    void updateUI();
    // Shows the stored picture, or asks for one.
    void showPreview();
    // A rendering 0.2 seconds from now, replacing any pending request.
    void scheduleThumbnailUpdate();
    void thumbnailTimerFired();

    void setSelected(bool selected) override;
    bool rightClicked() const { return m_rightClicked; }
    void setRightClicked(bool rightClicked);
    qreal highlightBorderWidth() const { return m_borderWidth; }
    void setHighlightBorderWidth(qreal width);
    // The selection fill and the outline, in the tile's coordinates.
    QRectF highlightRect() const;

    // "pauseUpdatesForTemplate" with this tile's template id: the first holds a due rendering
    // back, the second lets it go and asks for one.
    void pauseUpdates(const Notification& notification);
    void resumeUpdates(const Notification& notification);
    bool updatesPaused() const { return m_updatesPaused; }
    bool thumbnailIsUpdating() const { return m_thumbnailIsUpdating; }
    QTimer* coalescingTimer() const { return m_coalescingTimer; }
    const TilePicture& picture() const { return m_picture; }
    void clearPicture();
    ElidedLabel* templateNameTextField() const { return m_nameField; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void thumbnailNeedsUpdating(const Notification& notification);
    bool isShownTemplate(const Notification& notification) const;
    void renderThumbnail();
    // Puts the stored picture on show; false when there is none to read.
    bool showStoredPicture();
    // Reads the stored picture into its place for that device scale; false when there is none.
    bool loadStoredPicture(qreal deviceScale);
    void templateObjectDidChange(const db::ObjectChange& change);
    // A change that may let a new rendering store a picture again.
    void somethingChanged();

    ElidedLabel* m_nameField;
    TilePicture m_picture;
    QTimer* m_coalescingTimer;
    QPropertyAnimation* m_borderAnimation = nullptr;
    bool m_rightClicked = false;
    qreal m_borderWidth = 0;
    bool m_thumbnailIsUpdating = false;
    bool m_updatesPaused = false;
    // A rendering was due while paused.
    bool m_renderingWaits = false;
    // The last rendering left nothing to show: asking again would render the same nothing.
    bool m_waitingForChange = false;
    std::shared_ptr<InvoiceTemplate> m_template;
    db::NotificationToken m_templateNotificationToken;
    db::NotificationToken m_templateThumbnailNotificationToken;
    NotificationCenter::Observation m_needsUpdatingObservation;
    NotificationCenter::Observation m_pauseObservation;
    NotificationCenter::Observation m_resumeObservation;
};

} // namespace tessary
