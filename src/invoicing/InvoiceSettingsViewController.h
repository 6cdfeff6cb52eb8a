#pragma once
#include "pickers/DatePickerDelegate.h"
#include "platform/db/Notifications.h"
#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace tessary {

class DateFormatter;
class Invoice;
class InvoiceDetailViewController;

// The settings of one invoice beside its pages. Every edit is written at once, in a write that
// skips the pane's own observations (except the dates, which refresh the pane through them).
class InvoiceSettingsViewController : public QWidget, public DatePickerDelegate {
    Q_OBJECT
public:
    enum class DateBeingEdited { none, invoiceDate, dueDate };

    explicit InvoiceSettingsViewController(QWidget* parent = nullptr);
    ~InvoiceSettingsViewController() override;

    void setInvoiceDetailController(InvoiceDetailViewController* controller) { m_detail = controller; }
    std::shared_ptr<Invoice> invoice() const { return m_invoice; }
    void setInvoice(const std::shared_ptr<Invoice>& invoice) { m_invoice = invoice; }

    void stopObservingInvoice();
    void updateUI();
    void observeInvoice(const std::shared_ptr<Invoice>& invoice);
    void rebuildTemplatePopup();
    void selectInvoiceTemplate();
    void beginEditingDate(DateBeingEdited date);
    DateBeingEdited editingDate() const { return m_editingDate; }

    void datePickerStartDateChanged(Date start) override;
    void datePickerEndDateChanged(Date) override {}

    QComboBox* templatePopup() const { return m_templatePopup; }
    QStandardItemModel* templateModel() const { return m_templateModel; }
    QPushButton* editTemplatesButton() const { return m_editTemplatesButton; }
    QLineEdit* invoiceNumberTextField() const { return m_invoiceNumberTextField; }
    QLineEdit* poNumberTextField() const { return m_poNumberTextField; }
    QPushButton* invoiceDateButton() const { return m_invoiceDateButton; }
    QPushButton* dueDateButton() const { return m_dueDateButton; }
    QCheckBox* paidCheckbox() const { return m_paidCheckbox; }
    QCheckBox* finalizedCheckbox() const { return m_finalizedCheckbox; }
    QPushButton* regenerateInvoiceButton() const { return m_regenerateInvoiceButton; }
    QPushButton* savePDFButton() const { return m_savePDFButton; }
    QWidget* settingsBox() const { return m_settingsBox; }
    size_t notifyingTokenCount() const { return m_notifyingTokens.size(); }

private:
    bool hasLiveInvoice() const;
    void observeTemplates();
    void invoiceDidChange(const db::ObjectChange& change);
    void jobItemsDidChange(const db::CollectionChange& change);
    // In a write that skips the pane's own observations.
    void writeQuietly(const std::function<void()>& change);
    void later(std::function<void()> work);
    void wireNumberField(QLineEdit* field, void (Invoice::*store)(const QString&));
    void applyTemplateSelection(const QString& templateID);
    void finalizedCheckboxAction(bool on);
    void paidCheckboxAction(bool on);
    void regenerateInvoiceAction();
    QString dateTitle(Date date) const;

    QComboBox* m_templatePopup;
    QStandardItemModel* m_templateModel;
    QPushButton* m_editTemplatesButton;
    QLineEdit* m_invoiceNumberTextField;
    QLineEdit* m_poNumberTextField;
    QPushButton* m_invoiceDateButton;
    QPushButton* m_dueDateButton;
    QCheckBox* m_paidCheckbox;
    QCheckBox* m_finalizedCheckbox;
    QPushButton* m_regenerateInvoiceButton;
    QPushButton* m_savePDFButton;
    QWidget* m_settingsBox;

    InvoiceDetailViewController* m_detail = nullptr;
    std::shared_ptr<Invoice> m_invoice;
    db::NotificationToken m_invoiceTemplatesToken;
    // The invoice's observation first, then its sections' job items; pointers stay put.
    std::vector<std::unique_ptr<db::NotificationToken>> m_notifyingTokens;
    mutable std::unique_ptr<DateFormatter> m_dateFormatter;
    DateBeingEdited m_editingDate = DateBeingEdited::none;
};

} // namespace tessary
