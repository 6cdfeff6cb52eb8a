#pragma once
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QMouseEvent;

namespace tessary {

class AccountMenuWindowController;
class AccountThumbnailButton;
class AccountThumbnailContainer;
class Profile;

// The account area of the strip: the current profile's picture, which follows the account, the
// profile and its picture, and opens the account menu over itself.
class AccountViewController : public QWidget {
    Q_OBJECT
public:
    explicit AccountViewController(QWidget* parent = nullptr);
    ~AccountViewController() override;

    AccountThumbnailButton* thumbnailButton() const { return m_thumbnailButton; }
    AccountThumbnailContainer* thumbnailContainer() const { return m_thumbnailContainer; }
    std::shared_ptr<Profile> profile() const { return m_profile; }
    AccountMenuWindowController* accountMenuWindowController() const;

    // Observes the profile from the next turn on, replacing the previous observations.
    void observeProfile(std::shared_ptr<Profile> profile);
    void stopObserving();
    // Opens the menu over the button; with the press that opened it, the menu follows that press.
    void showAccountMenu(QMouseEvent* press);
    // Reads the profile's picture off the main thread.
    void updateThumbnail();

private:
    void showProfile(std::shared_ptr<Profile> profile);

    AccountThumbnailContainer* m_thumbnailContainer;
    AccountThumbnailButton* m_thumbnailButton;
    db::NotificationToken m_token;
    db::NotificationToken m_profileImageToken;
    std::shared_ptr<Profile> m_profile;
    QPointer<AccountMenuWindowController> m_accountMenuWindowController;
    NotificationCenter::Observation m_accountObservation;
    NotificationCenter::Observation m_profileObservation;
};

} // namespace tessary
