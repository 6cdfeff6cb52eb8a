#pragma once
#include "app/DetailPane.h"
#include "details/DetailSettingsPane.h"

class QStandardItemModel;

namespace tessary {

class Client;

// The detail pane of a client: its settings, format region, invoice template and numbering.
class ClientDetailViewController : public DetailSettingsPane, public DetailPane<Client> {
    Q_OBJECT
public:
    explicit ClientDetailViewController(QWidget* parent = nullptr);
    ~ClientDetailViewController() override;

    std::shared_ptr<Client> detailObject() const override { return m_client; }
    // Edits still waiting are written to the client they were made for first.
    void setDetailObject(const std::shared_ptr<Client>& client) override;

    QComboBox* invoiceTemplatePopUpButton() const { return m_templatePopup; }
    QStandardItemModel* invoiceTemplateModel() const { return m_templateModel; }
    // Rebuilds the template menu a turn later.
    void updateInvoiceTemplateMenu();
    void buildInvoiceTemplateMenu();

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
    void updateOwnControls() override { updateInvoiceTemplateMenu(); }
    void observeImageRecords() override;
    void objectChanged(const db::ObjectChange& change) override;
    void objectDeleted() override { setDetailObject(nullptr); }

private:
    void observeInvoiceTemplates();
    void selectInvoiceTemplateItem();
    void templatePopupAction(int index);
    void selectNameOfNewClient();

    QComboBox* m_templatePopup;
    QStandardItemModel* m_templateModel;
    db::NotificationToken m_invoiceTemplatesToken;
    std::shared_ptr<Client> m_client;
};

} // namespace tessary
