#pragma once
#include "controls/ElidedLabel.h"
#include "controls/SettingsPane.h"
#include "platform/db/Notifications.h"
#include <QImage>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tessary {

class CurrencyTextField;
class DateFormatObject;
class FormatRegionSection;
class InvoiceNumberFormatter;
class StoredImage;
class ThumbnailButton;

// What the client and profile panes share: name, address, picture, rates, rounding, taxes, the
// format region, the due date and the invoice-number preview, in a scroll area. Every control
// writes its own field; outside changes arrive by observation.
class DetailSettingsPane : public SettingsPane {
    Q_OBJECT
public:
    // The client pane empties the preview with its object; the profile pane keeps it.
    DetailSettingsPane(bool emptiesPreviewWithoutObject, QWidget* parent);
    ~DetailSettingsPane() override;

    void updateUI();
    void updateInvoiceSchemePreview();
    void updateDueDateUnitTitles();
    // Shows the top of the controls.
    void scrollToTop();

    // The picture's open dialog, and the delete and customize commands.
    void setPictureAction();
    void removePictureAction();
    void customizeInvoiceNumberSchemeAction();

    QScrollArea* scrollView() const { return m_scrollArea; }
    QLineEdit* nameTextField() const { return m_nameTextField; }
    QPlainTextEdit* addressTextView() const { return m_addressTextView; }
    ThumbnailButton* thumbnailButton() const { return m_thumbnailButton; }
    QPushButton* choosePictureButton() const { return m_choosePictureButton; }
    QPushButton* removePictureButton() const { return m_removePictureButton; }
    CurrencyTextField* hourlyRateTextField() const { return m_hourlyRateTextField; }
    CurrencyTextField* mileageRateTextField() const { return m_mileageRateTextField; }
    QComboBox* mileageRateUnitsPopupButton() const { return m_mileageUnitPopup; }
    QCheckBox* timeRoundCheckbox() const { return m_timeRoundCheckbox; }
    QComboBox* timeRoundPopupButton() const { return m_timeRoundPopup; }
    QLineEdit* timeRoundMinuteTextField() const { return m_timeRoundMinuteTextField; }
    QCheckBox* taxCheckbox(int tax) const { return m_taxes.at(static_cast<size_t>(tax - 1)).used; }
    QLineEdit* taxNameTextField(int tax) const { return m_taxes.at(static_cast<size_t>(tax - 1)).name; }
    QLineEdit* taxRateTextField(int tax) const { return m_taxes.at(static_cast<size_t>(tax - 1)).rate; }
    // Taxes 2 and 3 only.
    QCheckBox* taxIsCumulativeCheckbox(int tax) const { return m_taxes.at(static_cast<size_t>(tax - 1)).cumulative; }
    QLineEdit* invoiceDueDateValueTextField() const { return m_dueDateValueTextField; }
    QComboBox* invoiceDueDateUnitsPopup() const { return m_dueDateUnitPopup; }
    QLabel* invoiceSchemePreviewTextField() const { return m_previewTextField; }
    QPushButton* customizeButton() const { return m_customizeButton; }
    FormatRegionSection& formatRegionSection() const { return *m_formatSection; }

protected:
    // The fields each kind of object keeps under its own name.
    virtual std::shared_ptr<DateFormatObject> shownObject() const = 0;
    virtual QString storedName() const = 0;
    virtual void storeName(const QString& name) = 0;
    virtual QString storedAddress() const = 0;
    virtual void storeAddress(const QString& address) = 0;
    virtual std::shared_ptr<StoredImage> pictureRecord() const = 0;
    virtual std::shared_ptr<InvoiceNumberFormatter> invoiceNumberFormat() const = 0;
    virtual int64_t storedDueDateValue() const = 0;
    virtual void storeDueDateValue(int64_t value) = 0;
    virtual int64_t storedDueDateUnitCode() const = 0;
    virtual void storeDueDateUnitCode(int64_t code) = 0;
    // Extra controls, filled after the shared ones.
    virtual void updateOwnControls() {}

    std::shared_ptr<BaseObject> editedObject() const override;
    void refill() override { updateUI(); }

    // The steps of showing the object just stored: the format section, the controls, the
    // picture, then the observations. bindRates runs after the format section is loaded.
    void showStoredObject(const std::function<void()>& bindRates);
    // From the next turn: the object and its image records; each image change runs its loader.
    virtual void observeImageRecords() = 0;
    void observeRecord(const std::shared_ptr<StoredImage>& record, db::NotificationToken& token,
                       std::function<void()> reload);
    void invalidateTokens();

    // Reads the record's file off the main thread and shows it, unless the record or its image
    // changed meanwhile; current gives the record now shown. No record or file shows a null image.
    void loadImage(const std::shared_ptr<StoredImage>& record, std::function<std::shared_ptr<StoredImage>()> current,
                   std::function<void(const QImage&)> show);
    // The open dialog, then the file into the record in one write notifying every observer.
    void chooseImage(std::function<std::shared_ptr<StoredImage>()> record);
    void removeImage(const std::shared_ptr<StoredImage>& record);
    void updatePicture();

    // Rows above the rates (after the address), and after the due date.
    QFormLayout* form() const { return m_form; }
    void addRow(const QString& label, QWidget* field);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::NotificationToken m_pictureToken;
    db::NotificationToken m_invoiceNumberFormatToken;

private:
    struct Tax {
        QCheckBox* used = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* rate = nullptr;
        QCheckBox* cumulative = nullptr;
    };
    void buildForm();
    void wireSettings();
    void wireTaxes();
    void emptyControls();
    void fillControls();
    void enableDependentControls();
    void observeInvoiceNumberFormat();

    const bool m_emptiesPreviewWithoutObject;
    QScrollArea* m_scrollArea;
    QFormLayout* m_form = nullptr;
    QLineEdit* m_nameTextField;
    QPlainTextEdit* m_addressTextView;
    ThumbnailButton* m_thumbnailButton;
    QPushButton* m_choosePictureButton;
    QPushButton* m_removePictureButton;
    CurrencyTextField* m_hourlyRateTextField;
    CurrencyTextField* m_mileageRateTextField;
    QComboBox* m_mileageUnitPopup;
    QCheckBox* m_timeRoundCheckbox;
    QComboBox* m_timeRoundPopup;
    QLineEdit* m_timeRoundMinuteTextField;
    std::array<Tax, 3> m_taxes;
    QLineEdit* m_dueDateValueTextField;
    QComboBox* m_dueDateUnitPopup;
    ElidedLabel* m_previewTextField;
    QPushButton* m_customizeButton;
    FormatRegionSection* m_formatSection;
};

} // namespace tessary
