#pragma once
#include "clientlist/CreateInvoiceSheet.h"
#include "pickers/DatePickerDelegate.h"
#include "platform/Date.h"
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace tessary {

class Client;
class DateFormatter;
class Job;
class JobItem;
class TimingItemPreviewBar;

// The sheet in which the user picks the jobs, range, template, rule and behaviour of a new
// invoice, and which builds it.
class CreateInvoiceViewController : public QWidget, public CreateInvoiceSheet, public DatePickerDelegate {
    Q_OBJECT
public:
    enum class DateBeingEdited { none, startDate, endDate };

    explicit CreateInvoiceViewController(QWidget* parent = nullptr);
    ~CreateInvoiceViewController() override;

    QWidget* sheetWidget() override { return this; }
    void setJob(const std::shared_ptr<Job>& job) override;
    void setClient(const std::shared_ptr<Client>& client) override { m_client = client; }
    void setClientListController(ClientListViewController* controller) override;
    void configure(const std::shared_ptr<BaseObject>& object) override;
    void jobDidChange() override;
    void reloadTemplates() override;
    void updateSheet() override;
    void collectJobs() override;

    void selectDefaultTemplate();
    void rebuildTemplatePopup();
    void okayButtonAction();
    void allItemsPreset();
    void monthToDatePreset();
    void lastMonthPreset();
    void showDatePickerFor(DateBeingEdited date);

    void datePickerStartDateChanged(Date date) override;
    void datePickerEndDateChanged(Date) override {}

    // First instant of the month offset months from now, and of the month after it, locally.
    static Date monthStart(int offset);
    static Date monthEnd(int offset);
    // The start of the day of the earliest start; the start of the day after the latest end.
    static Date earliestItemDate(const std::vector<std::shared_ptr<JobItem>>& items);
    static Date latestItemDate(const std::vector<std::shared_ptr<JobItem>>& items);

    Date startDate() const { return m_startDate; }
    Date endDate() const { return m_endDate; }
    void setStartDate(Date date) { m_startDate = date; }
    void setEndDate(Date date) { m_endDate = date; }
    const std::vector<std::shared_ptr<Job>>& jobs() const { return m_jobs; }
    std::shared_ptr<Client> client() const { return m_client; }
    std::shared_ptr<Job> job() const { return m_job; }

    QButtonGroup* scopeControl() const { return m_scope; }
    QPushButton* startDateButton() const { return m_startDateButton; }
    QPushButton* endDateButton() const { return m_endDateButton; }
    QComboBox* templatePopUpButton() const { return m_templatePopup; }
    QComboBox* inclusionRulePopUpButton() const { return m_rulePopup; }
    QComboBox* itemModificationBehaviorPopUpButton() const { return m_behaviorPopup; }
    QStandardItemModel* templateModel() const { return m_templateModel; }
    QStandardItemModel* ruleModel() const { return m_ruleModel; }
    QStandardItemModel* behaviorModel() const { return m_behaviorModel; }
    TimingItemPreviewBar* timingItemPreviewBar() const { return m_previewBar; }
    QLabel* summaryTextField() const { return m_summary; }
    QPushButton* createInvoiceButton() const { return m_createButton; }

protected:
    // Return creates and Escape cancels, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void appendJobs(const Job& folder);
    std::vector<std::shared_ptr<JobItem>> collectedItems() const;
    void scopeAction(int scope);
    void ruleAction();
    void behaviorAction();
    QString selectedTemplateID() const;
    void dismiss();
    // Confirms a destructive behaviour with no write open; false when the user declined.
    bool confirmDestructive(int64_t behavior) const;
    bool createInPlace(const std::shared_ptr<Job>& first);
    void createInvoiceJob(std::shared_ptr<Job> first, int64_t behavior, int64_t rule);
    void applyTemplate(const std::shared_ptr<Job>& job);
    void scheduleSelection(const std::shared_ptr<Job>& job);

    QButtonGroup* m_scope;
    QPushButton* m_startDateButton;
    QPushButton* m_endDateButton;
    QComboBox* m_templatePopup;
    QComboBox* m_rulePopup;
    QComboBox* m_behaviorPopup;
    QStandardItemModel* m_templateModel;
    QStandardItemModel* m_ruleModel;
    QStandardItemModel* m_behaviorModel;
    TimingItemPreviewBar* m_previewBar;
    QLabel* m_summary;
    QPushButton* m_createButton;

    QPointer<ClientListViewController> m_clientListController;
    Date m_startDate;
    Date m_endDate;
    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<Job>> m_jobs;
    std::unique_ptr<DateFormatter> m_dateFormatter;
    DateBeingEdited m_editingDate = DateBeingEdited::none;
};

} // namespace tessary
