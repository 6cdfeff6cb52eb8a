#include "app/AccountViewController.h"
#include "app/AccountMenuController.h"
#include "app/AccountMenuPanel.h"
#include "app/AccountMenuPlacement.h"
#include "app/AccountMenuWindowController.h"
#include "app/AccountThumbnailButton.h"
#include "app/AccountThumbnailContainer.h"
#include "app/AppKeys.h"
#include "app/ObservationError.h"
#include "model/Account.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRunnable>
#include <QScreen>
#include <QThreadPool>

namespace tessary {

AccountViewController::AccountViewController(QWidget* parent)
    : QWidget(parent), m_thumbnailContainer(new AccountThumbnailContainer(this)),
      m_thumbnailButton(m_thumbnailContainer->thumbnailButton())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_thumbnailContainer);

    QPointer<AccountViewController> self(this);
    m_thumbnailButton->setPressHandler([self](QMouseEvent* event) {
        if (self)
            self->showAccountMenu(event);
    });
    // The press stays with the button (Qt's implicit grab), so its moves are handed to the menu.
    m_thumbnailButton->setMoveHandler([self](QMouseEvent* event) {
        if (self && self->m_accountMenuWindowController)
            self->m_accountMenuWindowController->contentViewController()->trackMouseMove(
                event->globalPosition().toPoint());
    });
    m_thumbnailButton->setReleaseHandler([self](QMouseEvent* event) {
        if (self && self->m_accountMenuWindowController)
            self->m_accountMenuWindowController->contentViewController()->trackMouseRelease(
                event->globalPosition().toPoint(), static_cast<std::int64_t>(event->timestamp()));
    });
    connect(m_thumbnailButton, &QAbstractButton::clicked, this, [this] { showAccountMenu(nullptr); });

    auto& center = NotificationCenter::defaultCenter();
    m_accountObservation = center.observe(QString(AppKeys::accountChangedNotification), nullptr, this,
                                          [this](const Notification& notification) {
                                              const auto* account = notification.objectAs<std::shared_ptr<Account>>();
                                              if (!account || !BaseObject::isAlive(*account))
                                                  return;
                                              if (auto selected = aliveOrNone((*account)->selectedProfile()))
                                                  showProfile(selected);
                                          });
    m_profileObservation = center.observe(QString(AppKeys::profileChangedNotification), nullptr, this,
                                          [this](const Notification& notification) {
                                              const auto* profile = notification.objectAs<std::shared_ptr<Profile>>();
                                              if (profile && BaseObject::isAlive(*profile))
                                                  showProfile(*profile);
                                          });
}

AccountViewController::~AccountViewController()
{
    delete m_accountMenuWindowController;
}

AccountMenuWindowController* AccountViewController::accountMenuWindowController() const
{
    return m_accountMenuWindowController;
}

void AccountViewController::showProfile(std::shared_ptr<Profile> profile)
{
    m_profile = profile;
    stopObserving();
    observeProfile(std::move(profile));
}

void AccountViewController::observeProfile(std::shared_ptr<Profile> profile)
{
    MainQueue::async(
        [this, profile] {
            stopObserving();
            if (!BaseObject::isAlive(profile))
                return;
            updateThumbnail();
            m_token = profile->observe([this](const db::ObjectChange& change) {
                if (change.kind == db::ObjectChange::Kind::Error) {
                    printObservationError(change.error);
                } else if (change.kind == db::ObjectChange::Kind::Deleted) {
                    // The picture stays until the next profile change.
                    m_profile = nullptr;
                    stopObserving();
                    observeProfile(nullptr);
                }
            });
            if (const auto record = aliveOrNone(profile->profileImage()))
                m_profileImageToken = record->observe([this](const db::ObjectChange& change) {
                    if (change.kind == db::ObjectChange::Kind::Error)
                        printObservationError(change.error);
                    else if (change.kind == db::ObjectChange::Kind::Change
                             && change.hasProperty(QStringLiteral("imageUUID")))
                        updateThumbnail();
                });
        },
        this);
}

void AccountViewController::stopObserving()
{
    m_token.invalidate();
    m_profileImageToken.invalidate();
}

void AccountViewController::updateThumbnail()
{
    if (!m_profile)
        return;
    const auto record = m_profile->profileImage();
    if (!record)
        return;
    const QString file = record->fileURL();
    if (file.isEmpty()) {
        m_thumbnailButton->setPicture(QImage());
        return;
    }
    // The picture is read off the main thread; it is dropped when the profile or its picture
    // changed meanwhile.
    const QString profileID = m_profile->id();
    const QString imageUUID = record->imageUUID();
    QPointer<AccountViewController> self(this);
    QThreadPool::globalInstance()->start([self, file, profileID, imageUUID] {
        StoredImage::loadImage(file, [self, profileID, imageUUID](const QImage& image) {
            if (!self || !self->m_profile || self->m_profile->isInvalidated() || self->m_profile->id() != profileID)
                return;
            const auto current = self->m_profile->profileImage();
            if (!current || current->imageUUID() != imageUUID)
                return;
            self->m_thumbnailButton->setPicture(image);
        });
    });
}

void AccountViewController::showAccountMenu(QMouseEvent* press)
{
    QWidget* host = window();
    if (!m_accountMenuWindowController) {
        m_accountMenuWindowController = new AccountMenuWindowController(host);
        // The picture grows again when the pointer is still over it after the menu went.
        connect(m_accountMenuWindowController->window(), &Panel::fadedOut, this,
                [this] { MainQueue::async([this] { m_thumbnailContainer->updateHover(true); }, this); });
    }
    AccountMenuPanel* panel = m_accountMenuWindowController->window();
    AccountMenuController* menu = m_accountMenuWindowController->contentViewController();
    if (panel->isVisible())
        return;

    menu->reloadProfiles();
    const int margins = panel->contentsMargins().top() + panel->contentsMargins().bottom()
        + panel->layout()->contentsMargins().top() + panel->layout()->contentsMargins().bottom();
    const double height = menu->model().totalHeight() + margins;
    const QPoint buttonTopLeft = m_thumbnailButton->mapToGlobal(QPoint(0, 0));
    std::optional<QRectF> available;
    if (QScreen* screen = host->screen())
        available = QRectF(screen->availableGeometry());
    const auto placed = AccountMenuPlacement::place(buttonTopLeft, m_thumbnailButton->width(), panel->width(), height,
                                                    available);
    panel->setGeometry(placed.frame.toAlignedRect());

    // Edits in the main window end before the menu acts.
    if (QWidget* focus = host->focusWidget())
        focus->clearFocus();
    panel->present();
    m_thumbnailButton->setHovered(false, false);
    if (press)
        menu->beginTracking(press->globalPosition().toPoint(), static_cast<std::int64_t>(press->timestamp()));
}

} // namespace tessary
