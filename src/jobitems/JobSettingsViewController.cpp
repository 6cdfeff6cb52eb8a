#include "jobitems/JobSettingsViewController.h"
#include "controls/CurrencyTextField.h"
#include "controls/PanelTextField.h"
#include "controls/TextButton.h"
#include "jobitems/JobItemsKeys.h"
#include "model/Client.h"
#include "model/Job.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace tessary {

JobSettingsViewController::JobSettingsViewController(QWidget* parent)
    : SettingsPane(parent)
    , m_nameTextField(new PanelTextField)
    , m_hourlyRateTextField(new CurrencyTextField)
    , m_mileageTextField(new CurrencyTextField)
    , m_mileageUnitPopup(makePopup({{JobItemsKeys::miles, 0}, {JobItemsKeys::kilometres, 1}}))
    , m_roundTimeCheckbox(new TextButton(QString(JobItemsKeys::roundTime)))
    , m_roundingPopup(makePopup({{JobItemsKeys::roundUp, 0}, {JobItemsKeys::roundDown, 1}, {JobItemsKeys::roundNearest, 2}}))
    , m_roundingTextField(new PanelTextField)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 12, 12, 12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(makeLabel(JobItemsKeys::nameLabel), m_nameTextField);
    form->addRow(makeLabel(JobItemsKeys::hourlyRateLabel), m_hourlyRateTextField);
    form->addRow(makeLabel(JobItemsKeys::mileageRateLabel), m_mileageTextField);
    form->addRow(makeLabel(JobItemsKeys::mileageUnitLabel), m_mileageUnitPopup);
    form->addRow(m_roundTimeCheckbox);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(m_roundingTextField);
    minutes->addWidget(makeLabel(JobItemsKeys::minutesLabel));
    form->addRow(m_roundingPopup, minutes);

    onTitleEdited(
        m_nameTextField, [this] { return m_job->title(); }, [this](const QString& title) { m_job->setTitle(title); });
    onAmountEdited(m_hourlyRateTextField, [this](const Decimal& rate) { m_job->setHourlyRate(rate); });
    onAmountEdited(m_mileageTextField, [this](const Decimal& rate) { m_job->setMileageRate(rate); });
    connect(m_mileageUnitPopup, &QComboBox::activated, this, [this] {
        writeNow([this] { m_job->setMileageUnit(selectedTag(m_mileageUnitPopup) != 0); });
    });
    connect(m_roundTimeCheckbox, &QAbstractButton::clicked, this, &JobSettingsViewController::roundingCheckboxAction);
    connect(m_roundingPopup, &QComboBox::activated, this, [this] {
        const int tag = selectedTag(m_roundingPopup);
        const RoundMethod method = tag == 1 ? RoundMethod::down : tag == 2 ? RoundMethod::nearest : RoundMethod::up;
        writeNow([this, method] { m_job->setRoundMethod(method); });
    });
    onNumberEdited(
        m_roundingTextField, [this] { return QLocale().toString(m_job->roundMinutes()); },
        // Any whole number, zero and negatives included, as the field reads it.
        [this](double minutes) { m_job->setRoundMinutes(static_cast<int64_t>(std::clamp(minutes, -9e18, 9e18))); });
}

JobSettingsViewController::~JobSettingsViewController() = default;

std::shared_ptr<BaseObject> JobSettingsViewController::editedObject() const { return m_job; }

void JobSettingsViewController::setJob(const std::shared_ptr<Job>& job)
{
    m_token.invalidate();
    if (job != m_job)
        clearRefusals();
    m_job = job;
    updateUI();
    observeJob(job);
}

void JobSettingsViewController::updateUI()
{
    if (!BaseObject::isAlive(m_job))
        return;
    showText(m_nameTextField, m_job->title());
    m_hourlyRateTextField->setValue(m_job->hourlyRate());
    m_mileageTextField->setValue(m_job->mileageRate());
    selectTag(m_mileageUnitPopup, m_job->mileageUnit() ? 1 : 0);
    m_roundTimeCheckbox->setChecked(m_job->shouldRoundHours());
    selectTag(m_roundingPopup, static_cast<int>(m_job->roundMethod()));
    showText(m_roundingTextField, QLocale().toString(m_job->roundMinutes()));
    enableRoundingControls(m_job->shouldRoundHours());
    if (m_job->locked()) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_nameTextField, m_hourlyRateTextField, m_mileageTextField,
                                                                m_mileageUnitPopup, m_roundTimeCheckbox, m_roundingPopup,
                                                                m_roundingTextField})
            control->setEnabled(false);
    }
}

void JobSettingsViewController::enableRoundingControls(bool on)
{
    m_roundingPopup->setEnabled(on);
    m_roundingTextField->setEnabled(on);
}

void JobSettingsViewController::roundingCheckboxAction()
{
    if (!BaseObject::isAlive(m_job))
        return;
    writeNow([this] { m_job->setShouldRoundHours(m_roundTimeCheckbox->isChecked()); });
    enableRoundingControls(m_job->shouldRoundHours());
}

void JobSettingsViewController::observeJob(const std::shared_ptr<Job>& job)
{
    observeLater(job, [this, job] {
        if (auto client = aliveOrNone(job->client())) {
            m_hourlyRateTextField->setClient(client);
            m_mileageTextField->setClient(client);
        }
    });
}

} // namespace tessary
