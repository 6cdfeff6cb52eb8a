#pragma once
#include "controls/SettingsPane.h"
#include <memory>

class QComboBox;

namespace tessary {

class CurrencyTextField;
class Job;
class PanelTextField;
class TextButton;

// Edits one job's name, rates, mileage unit and rounding, writing each edit as it is made.
class JobSettingsViewController : public SettingsPane {
    Q_OBJECT
public:
    explicit JobSettingsViewController(QWidget* parent = nullptr);
    ~JobSettingsViewController() override;

    std::shared_ptr<Job> job() const { return m_job; }
    // Shows the job (none keeps what is shown) and observes it from the next turn.
    void setJob(const std::shared_ptr<Job>& job);
    void updateUI();

    PanelTextField* nameTextField() const { return m_nameTextField; }
    CurrencyTextField* hourlyRateTextField() const { return m_hourlyRateTextField; }
    CurrencyTextField* mileageTextField() const { return m_mileageTextField; }
    QComboBox* mileageUnitPopup() const { return m_mileageUnitPopup; }
    TextButton* roundTimeCheckbox() const { return m_roundTimeCheckbox; }
    QComboBox* roundingPopup() const { return m_roundingPopup; }
    PanelTextField* roundingTextField() const { return m_roundingTextField; }

protected:
    std::shared_ptr<BaseObject> editedObject() const override;
    void refill() override { updateUI(); }
    void objectDeleted() override { setJob(nullptr); }

private:
    void observeJob(const std::shared_ptr<Job>& job);
    void roundingCheckboxAction();
    void enableRoundingControls(bool on);

    PanelTextField* m_nameTextField;
    CurrencyTextField* m_hourlyRateTextField;
    CurrencyTextField* m_mileageTextField;
    QComboBox* m_mileageUnitPopup;
    TextButton* m_roundTimeCheckbox;
    QComboBox* m_roundingPopup;
    PanelTextField* m_roundingTextField;
    std::shared_ptr<Job> m_job;
};

} // namespace tessary
