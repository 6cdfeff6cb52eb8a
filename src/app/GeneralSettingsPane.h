#pragma once
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tessary {

// The settings window's one pane: the application-wide preferences. It writes only on the user's
// own actions, is filled from the defaults each time it is shown and stores an edited minutes
// field when it is hidden.
class GeneralSettingsPane : public QWidget {
    Q_OBJECT
public:
    // The minutes of the idle warning the field accepts.
    static constexpr int minIdleMinutes = 1;
    static constexpr int maxIdleMinutes = 1440;

    explicit GeneralSettingsPane(QWidget* parent = nullptr);

    QString identifier() const;
    QString title() const;

    // Reads every control from the user defaults.
    void fill();
    // Commits the minutes field when the user edited it.
    void commitMinutes();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CheckboxPreference {
        QCheckBox* box;
        bool (*read)();
        void (*write)(bool);
    };

    QCheckBox* addCheckbox(const QString& objectName, const QString& title, bool (*read)(), void (*write)(bool));
    void idleTimeWarningCheckboxAction();
    void idleTimeMinutesTextFieldAction();
    void updateUnitLabel();
    void refuseMinutes();

    std::vector<CheckboxPreference> m_checkboxes;
    QCheckBox* m_idleTimeWarningCheckbox = nullptr;
    QLineEdit* m_idleTimeMinutesTextField = nullptr;
    QLabel* m_idleTimeUnitLabel = nullptr;
    QComboBox* m_weekStartDayPopup = nullptr;
    QComboBox* m_spinnerAnimationTypePopup = nullptr;
    bool m_minutesEdited = false;
};

} // namespace tessary
