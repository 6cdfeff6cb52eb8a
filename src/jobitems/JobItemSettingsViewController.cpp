#include "jobitems/JobItemSettingsViewController.h"
#include "controls/CurrencyTextField.h"
#include "controls/PanelTextField.h"
#include "controls/TextButton.h"
#include "jobitems/JobItemsKeys.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessary {

namespace {

// A stored or chosen code as a task type; one that names no type counts as timed.
int64_t taskTypeIndex(int64_t code) { return code >= 0 && code <= 4 ? code : 0; }

QWidget* stack(QLayout* layout)
{
    auto* view = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    view->setLayout(layout);
    return view;
}

} // namespace

JobItemSettingsViewController::JobItemSettingsViewController(QWidget* parent)
    : SettingsPane(parent)
    , m_itemTypePopup(makePopup({{JobItemsKeys::timedType, 0},
                                 {JobItemsKeys::fixedDeductionType, 1},
                                 {JobItemsKeys::fixedCostType, 2},
                                 {JobItemsKeys::quantityType, 3},
                                 {JobItemsKeys::mileageType, 4}}))
    , m_customHourlyRateCheckbox(new TextButton(QString(JobItemsKeys::customHourlyRate)))
    , m_customHourlyRateTextField(new CurrencyTextField)
    , m_fixedCostTextField(new CurrencyTextField)
    , m_quantityCostTextField(new CurrencyTextField)
    , m_quantityQtyTextField(new PanelTextField)
    , m_quantityUnitNameTextField(new PanelTextField)
    , m_mileageDistanceTextField(new PanelTextField)
    , m_mileageUnitsLabel(new QLabel)
    , m_mileageCustomRateCheckbox(new TextButton(QString(JobItemsKeys::customMileageRate)))
    , m_mileageCustomRateTextField(new CurrencyTextField)
    , m_descriptionTextField(new PanelTextField)
    , m_noteTextView(new QPlainTextEdit)
    , m_taxableCheckbox(new QCheckBox(QString(JobItemsKeys::taxable)))
    , m_includedCheckbox(new QCheckBox(QString(JobItemsKeys::included)))
    , m_lockedCheckbox(new QCheckBox(QString(JobItemsKeys::locked)))
{
    buildLayout();
    connectActions();
    // Only the timed stack shows until an item's type is known.
    m_fixedCostStackView->hide();
    m_quantityStackView->hide();
    m_mileageStackView->hide();
}

JobItemSettingsViewController::~JobItemSettingsViewController() = default;

void JobItemSettingsViewController::buildLayout()
{
    auto* timed = new QHBoxLayout;
    timed->addWidget(m_customHourlyRateCheckbox);
    timed->addWidget(m_customHourlyRateTextField, 1);
    m_timedStackView = stack(timed);

    auto* fixed = new QHBoxLayout;
    fixed->addWidget(makeLabel(JobItemsKeys::amountLabel));
    fixed->addWidget(m_fixedCostTextField, 1);
    m_fixedCostStackView = stack(fixed);

    auto* quantity = new QGridLayout;
    quantity->addWidget(makeLabel(JobItemsKeys::costPerUnitLabel), 0, 0);
    quantity->addWidget(m_quantityCostTextField, 0, 1);
    quantity->addWidget(makeLabel(JobItemsKeys::quantityLabel), 1, 0);
    quantity->addWidget(m_quantityQtyTextField, 1, 1);
    quantity->addWidget(makeLabel(JobItemsKeys::unitNameLabel), 2, 0);
    quantity->addWidget(m_quantityUnitNameTextField, 2, 1);
    m_quantityStackView = stack(quantity);

    auto* mileage = new QGridLayout;
    mileage->addWidget(makeLabel(JobItemsKeys::distanceLabel), 0, 0);
    auto* distance = new QHBoxLayout;
    distance->addWidget(m_mileageDistanceTextField, 1);
    distance->addWidget(m_mileageUnitsLabel);
    mileage->addLayout(distance, 0, 1);
    mileage->addWidget(m_mileageCustomRateCheckbox, 1, 0);
    mileage->addWidget(m_mileageCustomRateTextField, 1, 1);
    m_mileageStackView = stack(mileage);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* type = new QHBoxLayout;
    type->addWidget(makeLabel(JobItemsKeys::typeLabel));
    type->addWidget(m_itemTypePopup, 1);
    column->addLayout(type);
    for (QWidget* view : {m_timedStackView, m_fixedCostStackView, m_quantityStackView, m_mileageStackView})
        column->addWidget(view);
    column->addSpacing(8);
    column->addWidget(makeLabel(JobItemsKeys::titleLabel));
    column->addWidget(m_descriptionTextField);
    column->addWidget(makeLabel(JobItemsKeys::noteLabel));
    column->addWidget(m_noteTextView, 1);
    auto* flags = new QHBoxLayout;
    for (QCheckBox* box : {m_taxableCheckbox, m_includedCheckbox, m_lockedCheckbox})
        flags->addWidget(box);
    flags->addStretch();
    column->addLayout(flags);
}

void JobItemSettingsViewController::connectActions()
{
    connect(m_itemTypePopup, &QComboBox::activated, this, &JobItemSettingsViewController::itemTypePopupAction);
    connect(m_customHourlyRateCheckbox, &QAbstractButton::clicked, this, [this] { customRateCheckboxAction(false); });
    connect(m_mileageCustomRateCheckbox, &QAbstractButton::clicked, this, [this] { customRateCheckboxAction(true); });
    // The own rate is what the field edits, whether or not the item uses it.
    onAmountEdited(m_customHourlyRateTextField, [this](const Decimal& rate) { m_jobItem->setHourlyRate(rate); });
    onAmountEdited(m_mileageCustomRateTextField, [this](const Decimal& rate) { m_jobItem->setMileageRate(rate); });
    onAmountEdited(m_quantityCostTextField, [this](const Decimal& cost) { m_jobItem->setCostPerUnit(cost); });
    onAmountEdited(
        m_fixedCostTextField,
        [this](const Decimal& cost) {
            // The cost is kept positive; a negative entry switches between deduction and cost.
            m_jobItem->setFixedCost(cost.abs());
            if (!cost.isNegative())
                return;
            const int64_t type = storedTaskType();
            if (type == static_cast<int64_t>(JobItemTaskType::fixedDeduction))
                m_jobItem->setTaskType(JobItemTaskType::fixedCost);
            else if (type == static_cast<int64_t>(JobItemTaskType::fixedCost))
                m_jobItem->setTaskType(JobItemTaskType::fixedDeduction);
        },
        [this] {
            selectTag(m_itemTypePopup, static_cast<int>(storedTaskType()));
            m_fixedCostTextField->setValue(m_jobItem->fixedCost());
        });
    onNumberEdited(
        m_quantityQtyTextField, [this] { return numberText(m_jobItem->quantity()); },
        [this](double quantity) { m_jobItem->setQuantity(quantity); });
    onNumberEdited(
        m_mileageDistanceTextField, [this] { return numberText(m_jobItem->mileageDistance()); },
        [this](double distance) { m_jobItem->setMileageDistance(distance); });
    onTextEdited(m_quantityUnitNameTextField, [this] { m_jobItem->setUnitName(m_quantityUnitNameTextField->text()); });
    onTitleEdited(
        m_descriptionTextField, [this] { return m_jobItem->title(); },
        [this](const QString& title) { m_jobItem->setTitle(title); });
    connect(m_noteTextView, &QPlainTextEdit::textChanged, this, &JobItemSettingsViewController::noteChanged);
    for (auto [box, set] : {std::pair{m_taxableCheckbox, &JobItem::setTaxable},
                            std::pair{m_includedCheckbox, &JobItem::setIncluded},
                            std::pair{m_lockedCheckbox, &JobItem::setLocked}}) {
        // A lock set here reaches the other controls the next time the pane fills them.
        connect(box, &QAbstractButton::clicked, this, [this, box, set] {
            writeNow([&] { (m_jobItem.get()->*set)(box->isChecked()); });
        });
    }
}

std::shared_ptr<BaseObject> JobItemSettingsViewController::editedObject() const { return m_jobItem; }

int64_t JobItemSettingsViewController::storedTaskType() const
{
    const auto type = m_jobItem->taskType();
    return type ? static_cast<int64_t>(*type) : 0;
}

void JobItemSettingsViewController::setJobItem(const std::shared_ptr<JobItem>& jobItem)
{
    m_token.invalidate();
    if (jobItem != m_jobItem)
        clearRefusals();
    m_jobItem = jobItem;
    updateUI();
    observeJobItem(jobItem);
}

std::vector<QWidget*> JobItemSettingsViewController::lockableControls() const
{
    return {m_itemTypePopup,
            m_customHourlyRateCheckbox,
            m_customHourlyRateTextField,
            m_fixedCostTextField,
            m_quantityCostTextField,
            m_quantityQtyTextField,
            m_quantityUnitNameTextField,
            m_mileageDistanceTextField,
            m_mileageCustomRateCheckbox,
            m_mileageCustomRateTextField,
            m_descriptionTextField,
            m_taxableCheckbox,
            m_includedCheckbox};
}

void JobItemSettingsViewController::updateUI()
{
    if (!BaseObject::isAlive(m_jobItem)) {
        for (QWidget* control : lockableControls())
            control->setEnabled(false);
        m_lockedCheckbox->setEnabled(false);
        m_noteTextView->setReadOnly(true);
        return;
    }
    const std::shared_ptr<Job> job = aliveOrNone(m_jobItem->job());
    showText(m_descriptionTextField, m_jobItem->title());
    // Replacing equal text would move the cursor of someone typing.
    if (m_noteTextView->toPlainText() != m_jobItem->note()) {
        m_fillingNote = true;
        m_noteTextView->setPlainText(m_jobItem->note());
        m_fillingNote = false;
    }
    m_taxableCheckbox->setChecked(m_jobItem->taxable());
    m_includedCheckbox->setChecked(m_jobItem->included());
    m_lockedCheckbox->setChecked(m_jobItem->locked());
    const int64_t type = storedTaskType();
    selectTag(m_itemTypePopup, static_cast<int>(type));
    showStack(type);

    const bool customHourly = m_jobItem->usesCustomHourlyRate();
    m_customHourlyRateCheckbox->setChecked(customHourly);
    m_customHourlyRateTextField->setEnabled(customHourly);
    m_customHourlyRateTextField->setValue(customHourly ? std::optional(m_jobItem->hourlyRate())
                                          : job        ? std::optional(job->hourlyRate())
                                                       : std::nullopt);

    m_fixedCostTextField->setValue(m_jobItem->fixedCost());
    m_quantityCostTextField->setValue(m_jobItem->costPerUnit());
    showText(m_quantityQtyTextField, numberText(m_jobItem->quantity()));
    showText(m_quantityUnitNameTextField, m_jobItem->unitName());
    showText(m_mileageDistanceTextField, numberText(m_jobItem->mileageDistance()));

    const bool customMileage = m_jobItem->usesCustomMileageRate();
    m_mileageCustomRateCheckbox->setChecked(customMileage);
    m_mileageUnitsLabel->setText(QString(!job || job->mileageUnit() ? JobItemsKeys::kilometresShort : JobItemsKeys::milesShort));
    m_mileageCustomRateTextField->setEnabled(customMileage);
    m_mileageCustomRateTextField->setValue(customMileage ? std::optional(m_jobItem->mileageRate())
                                           : job         ? std::optional(job->mileageRate())
                                                         : std::nullopt);

    const bool locked = m_jobItem->locked();
    if (locked) {
        for (QWidget* control : lockableControls())
            control->setEnabled(false);
    }
    m_noteTextView->setReadOnly(locked);
}

void JobItemSettingsViewController::showStack(int64_t taskType)
{
    QWidget* shown = m_timedStackView;
    switch (static_cast<JobItemTaskType>(taskTypeIndex(taskType))) {
    case JobItemTaskType::timed:
        break;
    case JobItemTaskType::fixedDeduction:
    case JobItemTaskType::fixedCost:
        shown = m_fixedCostStackView;
        break;
    case JobItemTaskType::quantity:
        shown = m_quantityStackView;
        break;
    case JobItemTaskType::mileage:
        shown = m_mileageStackView;
        break;
    }
    for (QWidget* view : {m_timedStackView, m_fixedCostStackView, m_quantityStackView, m_mileageStackView})
        view->setVisible(view == shown);
}

void JobItemSettingsViewController::itemTypePopupAction()
{
    if (!BaseObject::isAlive(m_jobItem))
        return;
    const int64_t type = taskTypeIndex(selectedTag(m_itemTypePopup));
    writeNow([&] { m_jobItem->setTaskType(static_cast<JobItemTaskType>(type)); });
    showStack(storedTaskType());
}

void JobItemSettingsViewController::customRateCheckboxAction(bool mileage)
{
    if (!BaseObject::isAlive(m_jobItem))
        return;
    TextButton* box = mileage ? m_mileageCustomRateCheckbox : m_customHourlyRateCheckbox;
    const bool on = box->isChecked();
    writeNow([&] {
        const std::shared_ptr<Job> job = aliveOrNone(m_jobItem->job());
        // A custom rate starts from the job's.
        if (mileage) {
            m_jobItem->setUsesCustomMileageRate(on);
            if (on)
                m_jobItem->setMileageRate(job ? job->mileageRate() : Decimal());
        } else {
            m_jobItem->setUsesCustomHourlyRate(on);
            if (on)
                m_jobItem->setHourlyRate(job ? job->hourlyRate() : Decimal());
        }
    });
    updateUI();
    if (on && isVisible())
        (mileage ? m_mileageCustomRateTextField : m_customHourlyRateTextField)->setFocus();
}

void JobItemSettingsViewController::noteChanged()
{
    if (m_fillingNote)
        return;
    writeNow([this] { m_jobItem->setNote(m_noteTextView->toPlainText()); });
}

void JobItemSettingsViewController::observeJobItem(const std::shared_ptr<JobItem>& jobItem)
{
    observeLater(jobItem, [this, jobItem] {
        const std::shared_ptr<Job> job = aliveOrNone(jobItem->job());
        if (auto client = job ? aliveOrNone(job->client()) : nullptr) {
            for (CurrencyTextField* field : {m_customHourlyRateTextField, m_fixedCostTextField, m_quantityCostTextField,
                                             m_mileageCustomRateTextField})
                field->setClient(client);
        }
    });
}

} // namespace tessary
