#include "invoicing/CreateInvoiceViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "clientlist/ClientListViewController.h"
#include "controls/Alert.h"
#include "controls/ElidingComboBox.h"
#include "controls/SegmentButton.h"
#include "invoicing/InvoicingKeys.h"
#include "controls/TemplatePopup.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicing/TimingItemPreviewBar.h"
#include "model/Client.h"
#include "model/DurationText.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/InvoiceBuilder.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/RangeTotals.h"
#include "model/UserDefaultsKeys.h"
#include "pickers/DatePickerWindowController.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tessary {

namespace {
constexpr int selectionDelayMilliseconds = 200;

QDateTime localTime(Date date) { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970() * 1000)); }
Date dateOf(const QDateTime& time) { return time.isValid() ? Date(time.toMSecsSinceEpoch() / 1000.0) : Clock::now(); }
Date startOfDay(Date date, int addingDays)
{
    const QDateTime local = localTime(date);
    if (!local.isValid())
        return date;
    return dateOf(local.date().addDays(addingDays).startOfDay());
}

QStandardItemModel* taggedModel(QObject* owner, const QLatin1StringView (&titles)[3])
{
    auto* model = new QStandardItemModel(owner);
    for (int tag = 0; tag < 3; ++tag) {
        auto* item = new QStandardItem(QString(titles[tag]));
        item->setData(tag, Qt::UserRole);
        model->appendRow(item);
    }
    return model;
}

int selectedTag(const QComboBox* popup)
{
    const QVariant tag = popup->currentData(Qt::UserRole);
    return tag.isValid() ? tag.toInt() : -1;
}

void selectTag(QComboBox* popup, int tag)
{
    const int index = popup->findData(tag, Qt::UserRole);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

bool finalizedJob(const Job& job)
{
    const auto invoice = aliveOrNone(job.invoice());
    return invoice && invoice->finalized();
}

// Under the partial rule the sheet offers no "keep the items" behaviour.
int64_t effectiveBehavior(int64_t behavior, InvoiceCreationInclusionRule rule)
{
    return rule == InvoiceCreationInclusionRule::partialTimingItems && behavior == 1 ? 0 : behavior;
}
} // namespace

CreateInvoiceViewController::CreateInvoiceViewController(QWidget* parent)
    : QWidget(parent)
    , m_scope(new QButtonGroup(this))
    , m_startDateButton(new QPushButton)
    , m_endDateButton(new QPushButton)
    , m_templatePopup(new ElidingComboBox)
    , m_rulePopup(new QComboBox)
    , m_behaviorPopup(new QComboBox)
    , m_templateModel(new QStandardItemModel(this))
    , m_ruleModel(taggedModel(this, InvoicingKeys::ruleTitles))
    , m_behaviorModel(taggedModel(this, InvoicingKeys::behaviorTitles))
    , m_previewBar(new TimingItemPreviewBar)
    , m_summary(new QLabel)
    , m_createButton(new QPushButton(QString(InvoicingKeys::createInvoiceTitle)))
    , m_startDate(Clock::now())
    , m_endDate(m_startDate)
{
    setWindowTitle(QString(InvoicingKeys::createInvoiceTitle));
    m_templatePopup->setModel(m_templateModel);
    m_rulePopup->setModel(m_ruleModel);
    m_behaviorPopup->setModel(m_behaviorModel);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    const QLatin1StringView scopeTitles[] = {InvoicingKeys::scopeJob, InvoicingKeys::scopeFolder, InvoicingKeys::scopeClient};
    for (int tag = 0; tag < 3; ++tag) {
        auto* segment = new SegmentButton(QString(scopeTitles[tag]));
        m_scope->addButton(segment, tag);
        segments->addWidget(segment);
    }
    m_scope->setExclusive(true);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QString(InvoicingKeys::fromLabel)));
    dates->addWidget(m_startDateButton, 1);
    dates->addWidget(new QLabel(QString(InvoicingKeys::toLabel)));
    dates->addWidget(m_endDateButton, 1);
    auto* presets = new QHBoxLayout;
    auto preset = [&](QLatin1StringView title, void (CreateInvoiceViewController::*action)()) {
        auto* button = new QPushButton(QString(title));
        connect(button, &QPushButton::clicked, this, action);
        presets->addWidget(button);
    };
    preset(InvoicingKeys::allItemsPreset, &CreateInvoiceViewController::allItemsPreset);
    preset(InvoicingKeys::monthToDatePreset, &CreateInvoiceViewController::monthToDatePreset);
    preset(InvoicingKeys::lastMonthPreset, &CreateInvoiceViewController::lastMonthPreset);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Template:"), m_templatePopup);
    form->addRow(QString(InvoicingKeys::ruleLabel), m_rulePopup);
    form->addRow(QString(InvoicingKeys::behaviorLabel), m_behaviorPopup);

    auto* cancel = new QPushButton(QString(InvoicingKeys::cancelTitle));
    m_createButton->setDefault(true);
    m_createButton->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_createButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addLayout(segments);
    column->addLayout(dates);
    column->addLayout(presets);
    column->addLayout(form);
    column->addWidget(m_previewBar);
    column->addWidget(m_summary);
    column->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_scope, &QButtonGroup::idClicked, this, &CreateInvoiceViewController::scopeAction);
    connect(m_startDateButton, &QPushButton::clicked, this, [this] { showDatePickerFor(DateBeingEdited::startDate); });
    connect(m_endDateButton, &QPushButton::clicked, this, [this] { showDatePickerFor(DateBeingEdited::endDate); });
    connect(m_rulePopup, &QComboBox::activated, this, &CreateInvoiceViewController::ruleAction);
    connect(m_behaviorPopup, &QComboBox::activated, this, &CreateInvoiceViewController::behaviorAction);
    connect(m_createButton, &QPushButton::clicked, this, &CreateInvoiceViewController::okayButtonAction);
    connect(cancel, &QPushButton::clicked, this, &CreateInvoiceViewController::dismiss);
}

CreateInvoiceViewController::~CreateInvoiceViewController() = default;

void CreateInvoiceViewController::setClientListController(ClientListViewController* controller)
{
    m_clientListController = controller;
}

void CreateInvoiceViewController::setJob(const std::shared_ptr<Job>& job)
{
    m_job = job;
    jobDidChange();
}

void CreateInvoiceViewController::configure(const std::shared_ptr<BaseObject>& object)
{
    if (auto job = aliveOrNone(std::dynamic_pointer_cast<Job>(object)); job && aliveOrNone(job->client())) {
        setJob(job);
        m_client = job->client();
        reloadTemplates();
        updateSheet();
        InterfaceState::setInvoiceCreationScope(*m_client, job->isJobFolder() ? 1 : 0);
    } else if (auto client = aliveOrNone(std::dynamic_pointer_cast<Client>(object))) {
        setJob(nullptr);
        m_client = client;
        reloadTemplates();
        updateSheet();
        InterfaceState::setInvoiceCreationScope(*m_client, 2);
    }
    updateSheet();
    collectJobs();
}

void CreateInvoiceViewController::jobDidChange()
{
    if (BaseObject::isAlive(m_job) && aliveOrNone(m_job->client())) {
        m_client = m_job->client();
        reloadTemplates();
    }
    updateSheet();
}

void CreateInvoiceViewController::reloadTemplates()
{
    MainQueue::async([this] { rebuildTemplatePopup(); }, this);
}

void CreateInvoiceViewController::rebuildTemplatePopup()
{
    if (TemplatePopup::fill(m_templatePopup, m_templateModel, CurrentAccountProvider::account()))
        selectDefaultTemplate();
}

void CreateInvoiceViewController::selectDefaultTemplate()
{
    const auto chosen = BaseObject::isAlive(m_client) ? aliveOrNone(m_client->defaultInvoiceTemplate()) : nullptr;
    TemplatePopup::select(m_templatePopup, chosen ? chosen->id() : QString());
}

void CreateInvoiceViewController::appendJobs(const Job& folder)
{
    for (const auto& sub : folder.subJobs()) {
        if (sub->isJobFolder())
            appendJobs(*sub);
        else if (!finalizedJob(*sub))
            m_jobs.push_back(sub);
    }
}

std::vector<std::shared_ptr<JobItem>> CreateInvoiceViewController::collectedItems() const
{
    std::vector<std::shared_ptr<JobItem>> items;
    for (const auto& job : m_jobs)
        for (const auto& section : job->sections())
            for (const auto& item : section->jobItems())
                items.push_back(item);
    return items;
}

void CreateInvoiceViewController::collectJobs()
{
    if (!BaseObject::isAlive(m_client))
        return;
    const int64_t scope = InterfaceState::invoiceCreationScope(*m_client);
    m_jobs.clear();
    const bool liveJob = BaseObject::isAlive(m_job);
    if (scope == 0 && liveJob) {
        if (!finalizedJob(*m_job))
            m_jobs.push_back(m_job);
    } else if (scope == 1 && liveJob) {
        if (m_job->isJobFolder())
            appendJobs(*m_job);
        else if (const auto parent = m_job->parentJobFolder())
            appendJobs(*parent);
    } else if (scope == 2) {
        for (const auto& job : m_client->jobs()) {
            if (job->isJobFolder())
                appendJobs(*job);
            else if (!finalizedJob(*job))
                m_jobs.push_back(job);
        }
    }
    auto items = collectedItems();
    // One update for both dates: the summary adds up every collected job.
    m_startDate = earliestItemDate(items);
    m_endDate = latestItemDate(items);
    updateSheet();
    m_previewBar->setJobItems(std::move(items));
}

Date CreateInvoiceViewController::earliestItemDate(const std::vector<std::shared_ptr<JobItem>>& items)
{
    Date earliest = items.empty() ? Clock::now() : Date::distantFuture();
    for (const auto& item : items)
        earliest = std::min(earliest, item->startDate());
    return startOfDay(earliest, 0);
}

Date CreateInvoiceViewController::latestItemDate(const std::vector<std::shared_ptr<JobItem>>& items)
{
    Date latest = items.empty() ? Clock::now() : Date::distantPast();
    for (const auto& item : items)
        latest = std::max(latest, item->endDate());
    return startOfDay(latest, 1);
}

Date CreateInvoiceViewController::monthStart(int offset)
{
    const QDate month = localTime(Clock::now()).date().addMonths(offset);
    return dateOf(QDate(month.year(), month.month(), 1).startOfDay());
}

Date CreateInvoiceViewController::monthEnd(int offset)
{
    const QDate month = localTime(Clock::now()).date().addMonths(offset);
    return dateOf(QDate(month.year(), month.month(), 1).addMonths(1).startOfDay());
}

void CreateInvoiceViewController::updateSheet()
{
    if (!BaseObject::isAlive(m_client))
        return;
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_unique<DateFormatter>();
        m_dateFormatter->setDateStyle(DateFormatter::Style::Medium);
    }
    m_startDateButton->setText(m_dateFormatter->format(m_startDate));
    m_endDateButton->setText(m_dateFormatter->format(m_endDate));
    const int64_t behavior = InterfaceState::invoicedJobItemsBehavior(*m_client);
    const InvoiceCreationInclusionRule rule = InterfaceState::invoiceCreationInclusionRule(*m_client);
    selectTag(m_behaviorPopup, static_cast<int>(behavior));
    selectTag(m_rulePopup, static_cast<int>(rule));

    const int64_t scope = InterfaceState::invoiceCreationScope(*m_client);
    auto segment = [this](int tag, bool enabled) { m_scope->button(tag)->setEnabled(enabled); };
    auto check = [this](int64_t tag) {
        if (auto* button = m_scope->button(static_cast<int>(tag)))
            button->setChecked(true);
    };
    if (!m_job) {
        segment(0, false);
        segment(1, false);
        segment(2, true);
        check(2);
    } else if (BaseObject::isAlive(m_job) && m_job->isJobFolder()) {
        segment(0, false);
        segment(1, true);
        segment(2, true);
        check(scope == 2 ? 2 : 1);
    } else if (BaseObject::isAlive(m_job)) {
        segment(0, true);
        segment(1, static_cast<bool>(m_job->parentJobFolder()));
        segment(2, true);
        check(scope);
    }

    m_previewBar->setStartDate(m_startDate);
    m_previewBar->setEndDate(m_endDate);
    m_previewBar->setInclusionRule(rule);

    const bool partial = rule == InvoiceCreationInclusionRule::partialTimingItems;
    if (QStandardItem* keep = m_behaviorModel->item(1)) {
        keep->setFlags(partial ? keep->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                               : keep->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (partial && selectedTag(m_behaviorPopup) == 1)
        selectTag(m_behaviorPopup, 0);

    RangeTotals sum;
    for (const auto& job : m_jobs)
        sum += totals(*job, m_startDate, m_endDate, rule);
    m_summary->setText(QString(InvoicingKeys::summaryFormat)
                           .arg(durationString(sum.duration, true, false), m_client->currencyString(sum.cost))
                           .arg(sum.count));
    m_createButton->setEnabled(sum.count > 0);
}

void CreateInvoiceViewController::scopeAction(int scope)
{
    if (!BaseObject::isAlive(m_client))
        return;
    if (scope >= 0 && scope <= 2)
        InterfaceState::setInvoiceCreationScope(*m_client, scope);
    collectJobs();
}

void CreateInvoiceViewController::ruleAction()
{
    if (!BaseObject::isAlive(m_client))
        return;
    const int tag = selectedTag(m_rulePopup);
    if (tag >= 0 && tag <= 2)
        InterfaceState::setInvoiceCreationInclusionRule(*m_client, static_cast<InvoiceCreationInclusionRule>(tag));
    updateSheet();
}

void CreateInvoiceViewController::behaviorAction()
{
    if (!BaseObject::isAlive(m_client))
        return;
    const int tag = selectedTag(m_behaviorPopup);
    if (tag >= 0 && tag <= 2)
        InterfaceState::setInvoicedJobItemsBehavior(*m_client, tag);
}

void CreateInvoiceViewController::allItemsPreset()
{
    const auto items = collectedItems();
    m_startDate = earliestItemDate(items);
    updateSheet();
    m_endDate = latestItemDate(items);
    updateSheet();
}

void CreateInvoiceViewController::monthToDatePreset()
{
    m_startDate = monthStart(0);
    updateSheet();
    m_endDate = startOfDay(Clock::now(), 1);
    updateSheet();
}

void CreateInvoiceViewController::lastMonthPreset()
{
    m_startDate = monthStart(-1);
    updateSheet();
    m_endDate = monthEnd(-1);
    updateSheet();
}

void CreateInvoiceViewController::showDatePickerFor(DateBeingEdited date)
{
    QWidget* host = window();
    if (!host)
        return;
    QPushButton* button = date == DateBeingEdited::startDate ? m_startDateButton : m_endDateButton;
    const QPointF anchor = button->mapTo(host, QPointF(button->rect().center()));
    m_editingDate = DateBeingEdited::none;
    showDatePicker(host, date == DateBeingEdited::startDate ? m_startDate : m_endDate, std::nullopt, this, anchor);
    m_editingDate = date;
}

void CreateInvoiceViewController::datePickerStartDateChanged(Date date)
{
    if (m_editingDate == DateBeingEdited::startDate)
        m_startDate = date;
    else if (m_editingDate == DateBeingEdited::endDate)
        m_endDate = date;
    else
        return;
    updateSheet();
}

QString CreateInvoiceViewController::selectedTemplateID() const
{
    const QVariant id = m_templatePopup->currentData(Qt::UserRole);
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

void CreateInvoiceViewController::applyTemplate(const std::shared_ptr<Job>& job)
{
    const auto chosen = InvoiceTemplate::objectWithID(selectedTemplateID());
    const auto invoice = aliveOrNone(job->invoice());
    if (chosen && invoice)
        invoice->setInvoiceTemplate(chosen);
}

void CreateInvoiceViewController::dismiss() { close(); }

void CreateInvoiceViewController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_createButton->isEnabled())
            m_createButton->click();
        return;
    case Qt::Key_Escape:
        dismiss();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool CreateInvoiceViewController::confirmDestructive(int64_t behavior) const
{
    if (behavior == 2)
        return true;
    const int64_t scope = InterfaceState::invoiceCreationScope(*m_client);
    const QLatin1StringView noun = scope == 0 ? InvoicingKeys::nounJob : scope == 1 ? InvoicingKeys::nounFolder : InvoicingKeys::nounClient;
    Alert alert(window());
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QString(InvoicingKeys::destructiveMessage));
    alert.setInformativeText(QString(InvoicingKeys::destructiveInformative).arg(noun));
    QAbstractButton* create = alert.addButton(QString(InvoicingKeys::createInvoiceTitle));
    alert.addButton(QString(InvoicingKeys::cancelTitle));
    return alert.runModal() == create;
}

bool CreateInvoiceViewController::createInPlace(const std::shared_ptr<Job>& first)
{
    const auto items = [&] {
        std::vector<std::shared_ptr<JobItem>> all;
        for (const auto& section : first->sections())
            for (const auto& item : section->jobItems())
                all.push_back(item);
        return all;
    }();
    Date earliest = Date::distantFuture();
    Date latest = Date::distantPast();
    for (const auto& item : items) {
        earliest = std::min(earliest, item->startDate());
        latest = std::max(latest, item->endDate());
    }
    const auto invoice = aliveOrNone(first->invoice());
    return earliest >= m_startDate && latest <= m_endDate && invoice;
}

void CreateInvoiceViewController::okayButtonAction()
{
    if (m_jobs.empty() || !BaseObject::isAlive(m_client))
        return;
    std::shared_ptr<Job> first = m_jobs.front();
    m_jobs.erase(m_jobs.begin());
    const InvoiceCreationInclusionRule rule = InterfaceState::invoiceCreationInclusionRule(*m_client);
    const int64_t behavior = effectiveBehavior(InterfaceState::invoicedJobItemsBehavior(*m_client), rule);
    // A running timer stops, storing its stretch in a write of its own, before ours opens.
    NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
    db::Database& database = db::Database::defaultDatabase();

    if (m_jobs.empty() && behavior == 0 && BaseObject::isAlive(first) && createInPlace(first)) {
        database.write([&] {
            first->invoice()->finalize();
            InterfaceState::storeAsSelectedInvoiceJob(*first);
            applyTemplate(first);
            dismiss();
        });
        scheduleSelection(first);
        return;
    }

    // The alert runs with no write open; whatever ran meanwhile (a timer, the sidebar) is
    // checked again afterwards.
    if (!confirmDestructive(behavior)) {
        m_jobs.insert(m_jobs.begin(), first);
        return;
    }
    if (behavior != 2)
        NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
    if (!BaseObject::isAlive(m_client) || !BaseObject::isAlive(first))
        return;
    createInvoiceJob(std::move(first), behavior, static_cast<int64_t>(rule));
}

void CreateInvoiceViewController::createInvoiceJob(std::shared_ptr<Job> first, int64_t behavior, int64_t ruleValue)
{
    db::Database& database = db::Database::defaultDatabase();
    const auto rule = static_cast<InvoiceCreationInclusionRule>(ruleValue);
    const InvoiceBuilder builder(m_startDate, m_endDate, rule, static_cast<InvoicedJobItemsBehavior>(behavior), database);
    std::shared_ptr<Job> invoiceJob;
    database.beginWrite();
    std::shared_ptr<Job> folder = aliveOrNone(m_client->defaultInvoiceFolder());
    if (!folder || folder->isInTrash()) {
        folder = Job::createFolder(*m_client, false, database, static_cast<int>(m_client->jobs().count()));
        folder->setTitle(QString(InvoicingKeys::invoicesFolderTitle));
        m_client->setDefaultInvoiceFolder(folder);
    }
    std::shared_ptr<Job> current = first;
    while (true) {
        if (BaseObject::isAlive(current))
            invoiceJob = builder.makeInvoiceJob(*current, *folder, static_cast<int>(folder->subJobs().count()));
        if (invoiceJob)
            break;
        if (m_jobs.empty()) {
            database.commitWrite();
            return;
        }
        current = m_jobs.front();
        m_jobs.erase(m_jobs.begin());
    }
    if (invoiceJob->sections().count() > 0)
        invoiceJob->sections().at(0)->setTitle(invoiceJob->title());
    JobItemSection::create(*invoiceJob, database, 0);
    for (const auto& job : m_jobs) {
        if (!BaseObject::isAlive(job))
            continue;
        bool firstSection = true;
        for (const auto& section : job->sections()) {
            auto copy = builder.makeInvoiceCopy(*section, *invoiceJob, static_cast<int>(invoiceJob->sections().count()));
            if (firstSection && copy)
                copy->setTitle(job->title());
            firstSection = false;
        }
    }
    if (const auto invoice = aliveOrNone(invoiceJob->invoice())) {
        invoice->finalize();
        invoiceJob->setTitle(invoice->invoiceNumber());
    }
    InterfaceState::storeAsSelectedInvoiceJob(*invoiceJob);
    applyTemplate(invoiceJob);
    dismiss();
    database.commitWrite();
    scheduleSelection(invoiceJob);
}

void CreateInvoiceViewController::scheduleSelection(const std::shared_ptr<Job>& job)
{
    // The sheet is gone by then; only the job's id and the sidebar are kept.
    QPointer<ClientListViewController> sidebar = m_clientListController;
    const QString jobID = job->id();
    MainQueue::after(selectionDelayMilliseconds, [sidebar, jobID] {
        UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
        const auto shown = Job::objectWithID(jobID);
        if (shown) {
            if (const auto invoice = aliveOrNone(shown->invoice()); invoice && AppDelegate::shared())
                AppDelegate::shared()->postSelectedDetailObjectChanged(invoice);
        }
        if (sidebar)
            sidebar->setSelectedItemID(jobID);
    });
}

} // namespace tessary
