#pragma once
#include "app/HighlightingAccountMenuCellView.h"
#include "platform/db/Notifications.h"
#include <QColor>
#include <memory>

class QLabel;
class QPropertyAnimation;

namespace tessary {

class AccountMenuProfileCellSettingsButton;
class AccountMenuRowButton;
class Profile;
class ThumbnailImageView;

// One profile in the account menu: checkmark, picture, name, and a settings button that shows
// while the pointer is over the row. The name follows renames while the row is shown.
class AccountMenuProfileCell : public HighlightingAccountMenuCellView {
    Q_OBJECT
    Q_PROPERTY(double settingsBackgroundOpacity READ settingsBackgroundOpacity WRITE setSettingsBackgroundOpacity)
public:
    static inline const QColor mouseHoverSettingsButtonColor = QColor::fromRgbF(0.667f, 0.667f, 0.667f);
    static inline const QColor mouseDownSettingsButtonColor = QColor::fromRgbF(0.333f, 0.333f, 0.333f);
    static constexpr double settingsHoverOpacity = 0.4;

    explicit AccountMenuProfileCell(QWidget* parent = nullptr);
    ~AccountMenuProfileCell() override;

    QLabel* checkmarkImageView() const { return m_checkmarkImageView; }
    ThumbnailImageView* thumbnailView() const { return m_thumbnailView; }
    QLabel* accountNameTextField() const { return m_accountNameTextField; }
    AccountMenuProfileCellSettingsButton* settingsButton() const { return m_settingsButton; }
    AccountMenuRowButton* actionButton() const { return m_actionButton; }
    void setCheckmarkVisible(bool visible);

    std::shared_ptr<Profile> profile() const { return m_profile; }
    // Shows the profile and observes it in place of the previous one.
    void setProfile(std::shared_ptr<Profile> profile);
    void updateContents();

    void setMouseInside(bool inside) override;
    // The background behind the settings button while the pointer, at a global position, is over it.
    void updateSettingsButtonHover(const QPoint& globalPosition);
    void beginSettingsButtonPress();
    void resetSettingsButtonBackground();
    bool settingsButtonMouseDown() const { return m_settingsButtonMouseDown; }
    QColor settingsBackgroundColor() const { return m_settingsBackgroundColor; }
    double settingsBackgroundOpacity() const { return m_settingsBackgroundOpacity; }
    void setSettingsBackgroundOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateCheckmark();
    void setSettingsBackgroundColor(const QColor& color);
    void profileChanged(const db::ObjectChange& change);

    QLabel* m_checkmarkImageView;
    ThumbnailImageView* m_thumbnailView;
    QLabel* m_accountNameTextField;
    AccountMenuRowButton* m_actionButton;
    AccountMenuProfileCellSettingsButton* m_settingsButton;
    QPropertyAnimation* m_settingsButtonFade;
    QPropertyAnimation* m_settingsBackgroundFade;
    db::NotificationToken m_token;
    QColor m_settingsBackgroundColor = mouseHoverSettingsButtonColor;
    double m_settingsBackgroundOpacity = 0;
    bool m_settingsButtonMouseDown = false;
    // The profile and picture file that the thumbnail shows.
    QString m_pictureKey;
    std::shared_ptr<Profile> m_profile;
};

} // namespace tessary
