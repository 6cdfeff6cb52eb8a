#include "invoicing/InvoiceSettingsViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/ElidingComboBox.h"
#include "controls/PanelTextField.h"
#include "controls/ViewHelpers.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicing/InvoiceDetailViewController.h"
#include "invoicing/InvoicingKeys.h"
#include "controls/TemplatePopup.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItemSection.h"
#include "model/UserDefaultsKeys.h"
#include "pickers/DatePickerWindowController.h"
#include "platform/DateFormatter.h"
#include "platform/Fatal.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tessary {

namespace {
QLabel* label(QLatin1StringView text) { return new QLabel(QString(text)); }
} // namespace

InvoiceSettingsViewController::InvoiceSettingsViewController(QWidget* parent)
    : QWidget(parent)
    , m_templatePopup(new ElidingComboBox)
    , m_templateModel(new QStandardItemModel(this))
    , m_editTemplatesButton(new QPushButton(QString(InvoicingKeys::editTemplatesTitle)))
    , m_invoiceNumberTextField(new PanelTextField)
    , m_poNumberTextField(new PanelTextField)
    , m_invoiceDateButton(new QPushButton)
    , m_dueDateButton(new QPushButton)
    , m_paidCheckbox(new QCheckBox(QString(InvoicingKeys::paidTitle)))
    , m_finalizedCheckbox(new QCheckBox(QString(InvoicingKeys::finalizedTitle)))
    , m_regenerateInvoiceButton(new QPushButton(QString(InvoicingKeys::regenerateTitle)))
    , m_savePDFButton(new QPushButton(QString(InvoicingKeys::savePDFButtonTitle)))
    , m_settingsBox(new QWidget)
{
    m_templatePopup->setModel(m_templateModel);
    auto* form = new QFormLayout(m_settingsBox);
    form->setContentsMargins(12, 12, 12, 12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(label(InvoicingKeys::templateLabel), m_templatePopup);
    form->addRow(QString(), m_editTemplatesButton);
    form->addRow(label(InvoicingKeys::invoiceNumberLabel), m_invoiceNumberTextField);
    form->addRow(label(InvoicingKeys::poNumberLabel), m_poNumberTextField);
    form->addRow(label(InvoicingKeys::invoiceDateLabel), m_invoiceDateButton);
    form->addRow(label(InvoicingKeys::dueDateLabel), m_dueDateButton);
    form->addRow(QString(), m_paidCheckbox);
    form->addRow(QString(), m_finalizedCheckbox);
    form->addRow(QString(), m_regenerateInvoiceButton);
    form->addRow(QString(), m_savePDFButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(m_settingsBox);
    column->addStretch(1);
    setMinimumWidth(240);

    ViewHelpers::addAppearanceShade(m_settingsBox, &AppColors::boxShade);
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { redisplayPanelTextFields(this); });

    connect(m_templatePopup, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_templateModel->index(index, 0).data(Qt::UserRole);
        if (id.typeId() != QMetaType::QString)
            return;
        later([this, id = id.toString()] { applyTemplateSelection(id); });
    });
    connect(m_editTemplatesButton, &QPushButton::clicked, this, [] {
        if (auto* delegate = AppDelegate::shared())
            delegate->openInvoiceTemplateEditorWindow();
    });
    wireNumberField(m_invoiceNumberTextField, &Invoice::setInvoiceNumber);
    wireNumberField(m_poNumberTextField, &Invoice::setPoNumber);
    connect(m_invoiceDateButton, &QPushButton::clicked, this, [this] { beginEditingDate(DateBeingEdited::invoiceDate); });
    connect(m_dueDateButton, &QPushButton::clicked, this, [this] { beginEditingDate(DateBeingEdited::dueDate); });
    connect(m_finalizedCheckbox, &QCheckBox::clicked, this, &InvoiceSettingsViewController::finalizedCheckboxAction);
    connect(m_paidCheckbox, &QCheckBox::clicked, this, &InvoiceSettingsViewController::paidCheckboxAction);
    connect(m_regenerateInvoiceButton, &QPushButton::clicked, this, &InvoiceSettingsViewController::regenerateInvoiceAction);
    connect(m_savePDFButton, &QPushButton::clicked, this, [this] {
        if (m_detail)
            m_detail->savePDF();
    });

    observeTemplates();
    updateUI();
}

InvoiceSettingsViewController::~InvoiceSettingsViewController()
{
    stopObservingInvoice();
    m_invoiceTemplatesToken.invalidate();
}

bool InvoiceSettingsViewController::hasLiveInvoice() const { return BaseObject::isAlive(m_invoice); }

void InvoiceSettingsViewController::later(std::function<void()> work)
{
    MainQueue::async(std::move(work), this);
}

void InvoiceSettingsViewController::writeQuietly(const std::function<void()>& change)
{
    db::TokenList skipped;
    for (const auto& token : m_notifyingTokens)
        skipped.push_back(token.get());
    db::Database::defaultDatabase().write(change, skipped);
}

void InvoiceSettingsViewController::wireNumberField(QLineEdit* field, void (Invoice::*store)(const QString&))
{
    auto apply = [this, field, store] {
        field->setModified(false);
        // The invoice and text of the moment the edit ends: a click in the sidebar that ends it
        // hands another invoice to the pane before the write's turn comes.
        later([this, invoice = m_invoice, text = field->text(), store] {
            if (!BaseObject::isAlive(invoice))
                return;
            writeQuietly([&] { (invoice.get()->*store)(text); });
        });
    };
    // Return writes even unchanged text; leaving the field writes only an edit.
    connect(field, &QLineEdit::returnPressed, this, apply);
    connect(field, &QLineEdit::editingFinished, this, [field, apply] {
        if (field->isModified())
            apply();
    });
}

void InvoiceSettingsViewController::observeTemplates()
{
    m_invoiceTemplatesToken.invalidate();
    QPointer<InvoiceSettingsViewController> self(this);
    m_invoiceTemplatesToken = db::Database::defaultDatabase().objects<InvoiceTemplate>().observe(
        [self](const db::CollectionChange& change) {
            if (change.kind == db::CollectionChange::Kind::Error || !self)
                return;
            MainQueue::async(
                [self] {
                    if (self)
                        self->rebuildTemplatePopup();
                },
                self);
        });
}

void InvoiceSettingsViewController::rebuildTemplatePopup()
{
    if (TemplatePopup::fill(m_templatePopup, m_templateModel, CurrentAccountProvider::account()))
        selectInvoiceTemplate();
}

void InvoiceSettingsViewController::selectInvoiceTemplate()
{
    const auto chosen = hasLiveInvoice() ? aliveOrNone(m_invoice->invoiceTemplate()) : nullptr;
    TemplatePopup::select(m_templatePopup, chosen ? chosen->id() : QString());
}

void InvoiceSettingsViewController::observeInvoice(const std::shared_ptr<Invoice>& invoice)
{
    stopObservingInvoice();
    if (!BaseObject::isAlive(invoice))
        return;
    m_notifyingTokens.push_back(std::make_unique<db::NotificationToken>(
        invoice->observe([this](const db::ObjectChange& change) { invoiceDidChange(change); })));
    const std::shared_ptr<Job> job = aliveOrNone(invoice->job());
    if (!job)
        return;
    for (const auto& section : job->sections()) {
        if (!BaseObject::isAlive(section))
            continue;
        m_notifyingTokens.push_back(std::make_unique<db::NotificationToken>(
            section->jobItems().observe([this](const db::CollectionChange& change) { jobItemsDidChange(change); })));
    }
}

void InvoiceSettingsViewController::invoiceDidChange(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error:
        qWarning().noquote() << QStringLiteral("An error occurred: ") + change.error;
        break;
    case db::ObjectChange::Kind::Change:
        updateUI();
        break;
    case db::ObjectChange::Kind::Deleted:
        m_invoice.reset();
        stopObservingInvoice();
        updateUI();
        break;
    }
}

void InvoiceSettingsViewController::jobItemsDidChange(const db::CollectionChange& change)
{
    if (change.kind == db::CollectionChange::Kind::Error)
        TESSARY_FATAL(change.error);
    if (change.kind == db::CollectionChange::Kind::Update)
        updateUI();
}

void InvoiceSettingsViewController::stopObservingInvoice()
{
    for (const auto& token : m_notifyingTokens)
        token->invalidate();
    m_notifyingTokens.clear();
}

QString InvoiceSettingsViewController::dateTitle(Date date) const
{
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_unique<DateFormatter>();
        m_dateFormatter->setDateStyle(DateFormatter::Style::Medium);
    }
    return m_dateFormatter->format(date);
}

void InvoiceSettingsViewController::updateUI()
{
    const bool live = hasLiveInvoice();
    const bool finalized = live && m_invoice->finalized();
    m_templatePopup->setEnabled(live);
    if (live)
        selectInvoiceTemplate();
    m_editTemplatesButton->setEnabled(live);
    m_finalizedCheckbox->setEnabled(live);
    m_finalizedCheckbox->setChecked(finalized);
    m_paidCheckbox->setEnabled(finalized);
    m_paidCheckbox->setChecked(live && m_invoice->paid());
    m_savePDFButton->setEnabled(live);
    m_poNumberTextField->setEnabled(live);
    m_poNumberTextField->setReadOnly(false);
    m_poNumberTextField->setText(live ? m_invoice->poNumber() : QString());
    m_invoiceNumberTextField->setEnabled(finalized);
    m_invoiceNumberTextField->setText(finalized ? m_invoice->invoiceNumber() : QString());
    m_invoiceDateButton->setEnabled(finalized);
    m_invoiceDateButton->setText(finalized ? dateTitle(m_invoice->invoiceDate()) : QString());
    m_dueDateButton->setEnabled(finalized);
    m_dueDateButton->setText(finalized ? dateTitle(m_invoice->dueDate()) : QString());
    m_regenerateInvoiceButton->setEnabled(finalized);
}

void InvoiceSettingsViewController::applyTemplateSelection(const QString& templateID)
{
    if (!hasLiveInvoice())
        return;
    const std::shared_ptr<InvoiceTemplate> chosen = InvoiceTemplate::objectWithID(templateID);
    if (!chosen)
        return;
    writeQuietly([&] { m_invoice->setInvoiceTemplate(chosen); });
}

void InvoiceSettingsViewController::beginEditingDate(DateBeingEdited date)
{
    QWidget* host = window();
    if (!host || !hasLiveInvoice())
        return;
    // Both dates open on the invoice-date button.
    const QPointF anchor = m_invoiceDateButton->mapTo(host, QPointF(m_invoiceDateButton->rect().center()));
    m_editingDate = DateBeingEdited::none;
    const Date start = date == DateBeingEdited::dueDate ? m_invoice->dueDate() : m_invoice->invoiceDate();
    showDatePicker(host, start, std::nullopt, this, anchor);
    m_editingDate = date;
}

void InvoiceSettingsViewController::datePickerStartDateChanged(Date start)
{
    if (!hasLiveInvoice())
        return;
    db::Database::defaultDatabase().write([&] {
        if (m_editingDate == DateBeingEdited::dueDate)
            m_invoice->setDueDate(start);
        else if (m_editingDate == DateBeingEdited::invoiceDate)
            m_invoice->setInvoiceDate(start);
    });
}

void InvoiceSettingsViewController::finalizedCheckboxAction(bool on)
{
    const std::shared_ptr<Job> job = hasLiveInvoice() ? aliveOrNone(m_invoice->job()) : nullptr;
    if (job) {
        if (on)
            NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
        writeQuietly([&] {
            if (on) {
                if (m_detail)
                    m_detail->finalizeInvoice();
                UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
                return;
            }
            m_invoice->setFinalized(false);
            job->setLocked(false);
            if (m_detail) {
                if (auto* pages = m_detail->invoiceViewController()) {
                    pages->setInvoiceDetailController(m_detail);
                    pages->discardPDF();
                }
            }
            InterfaceState::storeAsSelectedInvoiceJob(*job);
        });
    }
    updateUI();
}

void InvoiceSettingsViewController::paidCheckboxAction(bool on)
{
    if (!hasLiveInvoice())
        return;
    writeQuietly([&] { m_invoice->setPaid(on); });
}

void InvoiceSettingsViewController::regenerateInvoiceAction()
{
    writeQuietly([&] {
        if (!m_detail)
            return;
        if (auto* pages = m_detail->invoiceViewController()) {
            pages->setInvoiceDetailController(m_detail);
            pages->regeneratePDF();
        }
    });
}

} // namespace tessary
