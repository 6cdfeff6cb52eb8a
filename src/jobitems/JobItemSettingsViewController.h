#pragma once
#include "controls/SettingsPane.h"
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace tessary {

class CurrencyTextField;
class JobItem;
class PanelTextField;
class TextButton;

// Edits one job item: its task type and that type's amounts, its title and note, and its
// taxable, included and locked flags, writing each edit as it is made.
class JobItemSettingsViewController : public SettingsPane {
    Q_OBJECT
public:
    explicit JobItemSettingsViewController(QWidget* parent = nullptr);
    ~JobItemSettingsViewController() override;

    std::shared_ptr<JobItem> jobItem() const { return m_jobItem; }
    // Shows the item, or disables every control without one, and observes it from the next turn.
    void setJobItem(const std::shared_ptr<JobItem>& jobItem);
    void updateUI();
    // Shows the stack of the task type (a stored code; one that names no type shows the timed one).
    void showStack(int64_t taskType);

    QComboBox* itemTypePopup() const { return m_itemTypePopup; }
    QWidget* timedStackView() const { return m_timedStackView; }
    TextButton* customHourlyRateCheckbox() const { return m_customHourlyRateCheckbox; }
    CurrencyTextField* customHourlyRateTextField() const { return m_customHourlyRateTextField; }
    QWidget* fixedCostStackView() const { return m_fixedCostStackView; }
    CurrencyTextField* fixedCostTextField() const { return m_fixedCostTextField; }
    QWidget* quantityStackView() const { return m_quantityStackView; }
    CurrencyTextField* quantityCostTextField() const { return m_quantityCostTextField; }
    PanelTextField* quantityQtyTextField() const { return m_quantityQtyTextField; }
    PanelTextField* quantityUnitNameTextField() const { return m_quantityUnitNameTextField; }
    QWidget* mileageStackView() const { return m_mileageStackView; }
    PanelTextField* mileageDistanceTextField() const { return m_mileageDistanceTextField; }
    QLabel* mileageUnitsLabel() const { return m_mileageUnitsLabel; }
    TextButton* mileageCustomRateCheckbox() const { return m_mileageCustomRateCheckbox; }
    CurrencyTextField* mileageCustomRateTextField() const { return m_mileageCustomRateTextField; }
    PanelTextField* descriptionTextField() const { return m_descriptionTextField; }
    QPlainTextEdit* noteTextView() const { return m_noteTextView; }
    QCheckBox* taxableCheckbox() const { return m_taxableCheckbox; }
    QCheckBox* includedCheckbox() const { return m_includedCheckbox; }
    QCheckBox* lockedCheckbox() const { return m_lockedCheckbox; }

protected:
    std::shared_ptr<BaseObject> editedObject() const override;
    void refill() override { updateUI(); }
    void objectDeleted() override { setJobItem(nullptr); }

private:
    void buildLayout();
    void connectActions();
    void observeJobItem(const std::shared_ptr<JobItem>& jobItem);
    // The controls a lock disables; the locked check box and the note are not among them.
    std::vector<QWidget*> lockableControls() const;
    int64_t storedTaskType() const;

    void itemTypePopupAction();
    void customRateCheckboxAction(bool mileage);
    void fixedCostAmountAction();
    void noteChanged();

    QComboBox* m_itemTypePopup;
    QWidget* m_timedStackView;
    TextButton* m_customHourlyRateCheckbox;
    CurrencyTextField* m_customHourlyRateTextField;
    QWidget* m_fixedCostStackView;
    CurrencyTextField* m_fixedCostTextField;
    QWidget* m_quantityStackView;
    CurrencyTextField* m_quantityCostTextField;
    PanelTextField* m_quantityQtyTextField;
    PanelTextField* m_quantityUnitNameTextField;
    QWidget* m_mileageStackView;
    PanelTextField* m_mileageDistanceTextField;
    QLabel* m_mileageUnitsLabel;
    TextButton* m_mileageCustomRateCheckbox;
    CurrencyTextField* m_mileageCustomRateTextField;
    PanelTextField* m_descriptionTextField;
    QPlainTextEdit* m_noteTextView;
    QCheckBox* m_taxableCheckbox;
    QCheckBox* m_includedCheckbox;
    QCheckBox* m_lockedCheckbox;
    std::shared_ptr<JobItem> m_jobItem;
    // Set while updateUI() fills the note, whose every change is otherwise written.
    bool m_fillingNote = false;
};

} // namespace tessary
