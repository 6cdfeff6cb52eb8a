#pragma once
#include "app/DetailPane.h"
#include "details/DetailSettingsPane.h"

namespace tessary {

class Profile;

// The detail pane of a profile: its settings, format region, logo and numbering, and Delete.
class ProfileDetailViewController : public DetailSettingsPane, public DetailPane<Profile> {
    Q_OBJECT
public:
    explicit ProfileDetailViewController(QWidget* parent = nullptr);
    ~ProfileDetailViewController() override;

    std::shared_ptr<Profile> detailObject() const override { return m_profile; }
    // Edits still waiting are written to the profile they were made for first.
    void setDetailObject(const std::shared_ptr<Profile>& profile) override;

    QLabel* logoImageWell() const { return m_logoImageWell; }
    QPushButton* chooseLogoButton() const { return m_chooseLogoButton; }
    QPushButton* removeLogoButton() const { return m_removeLogoButton; }
    QPushButton* deleteProfileButton() const { return m_deleteButton; }

    void setLogoAction();
    void removeLogoAction();
    void deleteProfileAction();
    // The logo as read, null for none.
    const QImage& logoImage() const { return m_logo; }

protected:
    std::shared_ptr<DateFormatObject> shownObject() const override;
    QString storedName() const override;
    void storeName(const QString& name) override;
    QString storedAddress() const override;
    void storeAddress(const QString& address) override;
    std::shared_ptr<StoredImage> pictureRecord() const override;
    std::shared_ptr<InvoiceNumberFormatter> invoiceNumberFormat() const override;
    int64_t storedDueDateValue() const override;
    void storeDueDateValue(int64_t value) override;
    int64_t storedDueDateUnitCode() const override;
    void storeDueDateUnitCode(int64_t code) override;
    void observeImageRecords() override;
    void objectChanged(const db::ObjectChange& change) override;
    void objectDeleted() override { setDetailObject(nullptr); }

private:
    std::shared_ptr<StoredImage> logoRecord() const;
    void updateLogoImage();
    void showLogo(const QImage& logo);

    QLabel* m_logoImageWell;
    QPushButton* m_chooseLogoButton;
    QPushButton* m_removeLogoButton;
    QPushButton* m_deleteButton;
    QImage m_logo;
    db::NotificationToken m_logoToken;
    std::shared_ptr<Profile> m_profile;
};

} // namespace tessary
