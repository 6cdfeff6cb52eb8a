#include "app/GeneralSettingsPane.h"
#include "app/AppKeys.h"
#include "controls/RefusalMark.h"
#include "model/Preferences.h"
#include "platform/CalendarNames.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace tessary {

namespace {
// A box in the mixed state counts as off.
bool isOn(const QCheckBox* box) { return box->checkState() == Qt::Checked; }

int clampedMinutes(int64_t minutes)
{
    return static_cast<int>(std::clamp<int64_t>(minutes, GeneralSettingsPane::minIdleMinutes,
                                                GeneralSettingsPane::maxIdleMinutes));
}
} // namespace

GeneralSettingsPane::GeneralSettingsPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString(AppKeys::generalPaneIdentifier));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(24, 20, 24, 20);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    form->addRow(tr("Updates:"), addCheckbox(QStringLiteral("checkForUpdatesCheckbox"), tr("Check for updates automatically"),
                                             &Preferences::automaticallyCheckForUpdates,
                                             &Preferences::setAutomaticallyCheckForUpdates));

    m_idleTimeWarningCheckbox = new QCheckBox(tr("Warn when idle for more than"));
    m_idleTimeWarningCheckbox->setObjectName(QStringLiteral("idleTimeWarningCheckbox"));
    connect(m_idleTimeWarningCheckbox, &QCheckBox::clicked, this, &GeneralSettingsPane::idleTimeWarningCheckboxAction);
    m_idleTimeMinutesTextField = new QLineEdit;
    m_idleTimeMinutesTextField->setObjectName(QStringLiteral("idleTimeMinutesTextField"));
    m_idleTimeMinutesTextField->setValidator(new QIntValidator(minIdleMinutes, maxIdleMinutes, m_idleTimeMinutesTextField));
    m_idleTimeMinutesTextField->setAlignment(Qt::AlignRight);
    m_idleTimeMinutesTextField->setFixedWidth(m_idleTimeMinutesTextField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    connect(m_idleTimeMinutesTextField, &QLineEdit::textEdited, this, [this] { m_minutesEdited = true; });
    connect(m_idleTimeMinutesTextField, &QLineEdit::editingFinished, this, &GeneralSettingsPane::idleTimeMinutesTextFieldAction);
    // The validator drops a refused key and ends no edit on text out of range without a word.
    connect(m_idleTimeMinutesTextField, &QLineEdit::inputRejected, this, &GeneralSettingsPane::refuseMinutes);
    m_idleTimeMinutesTextField->installEventFilter(this);
    m_idleTimeUnitLabel = new QLabel;
    m_idleTimeUnitLabel->setObjectName(QStringLiteral("idleTimeUnitLabel"));
    // The unit is filled in on showing, after the window took its size: room for either word.
    const QFontMetrics unitMetrics = m_idleTimeUnitLabel->fontMetrics();
    m_idleTimeUnitLabel->setMinimumWidth(std::max(unitMetrics.horizontalAdvance(QString(AppKeys::minuteUnit)),
                                                  unitMetrics.horizontalAdvance(QString(AppKeys::minutesUnit))));
    auto* idleRow = new QHBoxLayout;
    // A nested row takes the form's spacing, which left the field touching the words beside it.
    idleRow->setSpacing(6);
    idleRow->addWidget(m_idleTimeWarningCheckbox);
    idleRow->addWidget(m_idleTimeMinutesTextField);
    idleRow->addWidget(m_idleTimeUnitLabel);
    idleRow->addStretch();
    form->addRow(tr("Idle time:"), idleRow);

    auto* warnings = new QVBoxLayout;
    warnings->setSpacing(4);
    warnings->addWidget(addCheckbox(QStringLiteral("deleteProfileWarningCheckbox"), tr("Deleting a profile"),
                                    &Preferences::deleteProfileWarning, &Preferences::setDeleteProfileWarning));
    warnings->addWidget(addCheckbox(QStringLiteral("deleteClientWarningCheckbox"), tr("Deleting a client"),
                                    &Preferences::deleteClientWarning, &Preferences::setDeleteClientWarning));
    warnings->addWidget(addCheckbox(QStringLiteral("deleteJobFolderWarningCheckbox"), tr("Deleting a job folder"),
                                    &Preferences::deleteJobFolderWarning, &Preferences::setDeleteJobFolderWarning));
    warnings->addWidget(addCheckbox(QStringLiteral("deleteJobWarningCheckbox"), tr("Deleting a job"),
                                    &Preferences::deleteJobWarning, &Preferences::setDeleteJobWarning));
    warnings->addWidget(addCheckbox(QStringLiteral("deleteJobSectionWarningCheckbox"), tr("Deleting a section"),
                                    &Preferences::deleteJobSectionWarning, &Preferences::setDeleteJobSectionWarning));
    warnings->addWidget(addCheckbox(QStringLiteral("deleteJobItemWarningCheckbox"), tr("Deleting a job item"),
                                    &Preferences::deleteJobItemWarning, &Preferences::setDeleteJobItemWarning));
    form->addRow(tr("Warn before:"), warnings);

    m_weekStartDayPopup = new QComboBox;
    m_weekStartDayPopup->setObjectName(QStringLiteral("weekStartDayPopup"));
    connect(m_weekStartDayPopup, &QComboBox::activated, this,
            [this](int index) { Preferences::setWeekStartDay(index); });
    form->addRow(tr("Week starts on:"), m_weekStartDayPopup);

    m_spinnerAnimationTypePopup = new QComboBox;
    m_spinnerAnimationTypePopup->setObjectName(QStringLiteral("spinnerAnimationTypePopup"));
    m_spinnerAnimationTypePopup->addItem(tr("Spin"), 0);
    m_spinnerAnimationTypePopup->addItem(tr("Pulse"), 1);
    m_spinnerAnimationTypePopup->addItem(tr("Solid"), 2);
    connect(m_spinnerAnimationTypePopup, &QComboBox::activated, this, [this](int index) {
        Preferences::setSpinnerAnimationType(m_spinnerAnimationTypePopup->itemData(index).toLongLong());
    });
    form->addRow(tr("Timer animation:"), m_spinnerAnimationTypePopup);

    auto* icons = new QVBoxLayout;
    icons->setSpacing(4);
    icons->addWidget(addCheckbox(QStringLiteral("showMenuIconCheckbox"), tr("Show the timer in the menu bar"),
                                 &Preferences::showMenuIcon, &Preferences::setShowMenuIcon));
    icons->addWidget(addCheckbox(QStringLiteral("showDockBadgeCheckbox"), tr("Badge the application icon while a timer runs"),
                                 &Preferences::showDockBadge, &Preferences::setShowDockBadge));
    form->addRow(tr("Timer:"), icons);
}

QString GeneralSettingsPane::identifier() const { return QString(AppKeys::generalPaneIdentifier); }
QString GeneralSettingsPane::title() const { return QString(AppKeys::generalPaneTitle); }

QCheckBox* GeneralSettingsPane::addCheckbox(const QString& objectName, const QString& title, bool (*read)(), void (*write)(bool))
{
    auto* box = new QCheckBox(title);
    box->setObjectName(objectName);
    m_checkboxes.push_back({box, read, write});
    connect(box, &QCheckBox::clicked, this, [box, write] { write(isOn(box)); });
    return box;
}

void GeneralSettingsPane::fill()
{
    const int animation = m_spinnerAnimationTypePopup->findData(QVariant::fromValue(Preferences::spinnerAnimationType()));
    m_spinnerAnimationTypePopup->setCurrentIndex(std::max(animation, 0));

    m_weekStartDayPopup->clear();
    m_weekStartDayPopup->addItems(CalendarNames::weekdayNames());
    const int64_t weekStart = Preferences::weekStartDay();
    m_weekStartDayPopup->setCurrentIndex(weekStart >= 0 && weekStart < m_weekStartDayPopup->count() ? int(weekStart) : 0);

    m_idleTimeWarningCheckbox->setChecked(Preferences::warnAboutIdleTime());
    m_idleTimeMinutesTextField->setText(QString::number(clampedMinutes(Preferences::maxIdleTimeMinutes())));
    m_minutesEdited = false;
    updateUnitLabel();
    m_idleTimeMinutesTextField->setEnabled(Preferences::warnAboutIdleTime());

    for (const CheckboxPreference& preference : m_checkboxes)
        preference.box->setChecked(preference.read());
}

void GeneralSettingsPane::idleTimeWarningCheckboxAction()
{
    Preferences::setWarnAboutIdleTime(isOn(m_idleTimeWarningCheckbox));
    m_idleTimeMinutesTextField->setEnabled(Preferences::warnAboutIdleTime());
}

void GeneralSettingsPane::idleTimeMinutesTextFieldAction()
{
    commitMinutes();
    updateUnitLabel();
}

void GeneralSettingsPane::commitMinutes()
{
    // The validator lets only a whole number in range through; anything else keeps the stored value.
    bool ok = false;
    const int minutes = m_idleTimeMinutesTextField->text().toInt(&ok);
    if (!m_minutesEdited || !ok || minutes < minIdleMinutes || minutes > maxIdleMinutes)
        return;
    Preferences::setMaxIdleTimeMinutes(minutes);
    m_minutesEdited = false;
}

void GeneralSettingsPane::refuseMinutes()
{
    RefusalMark::show(m_idleTimeMinutesTextField,
                      tr("Type whole minutes from %1 to %2.").arg(minIdleMinutes).arg(maxIdleMinutes));
}

bool GeneralSettingsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_idleTimeMinutesTextField && m_minutesEdited && !m_idleTimeMinutesTextField->hasAcceptableInput()) {
        // Leaving the window keeps the edit going; leaving the field or Return ends it.
        const bool leaves = event->type() == QEvent::FocusOut
                            && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
        const bool ends = leaves
                          || (event->type() == QEvent::KeyPress
                              && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                                  || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
        if (ends)
            refuseMinutes();
    }
    return QWidget::eventFilter(watched, event);
}

void GeneralSettingsPane::updateUnitLabel()
{
    const bool one = m_idleTimeMinutesTextField->text().toInt() == 1;
    m_idleTimeUnitLabel->setText(QString(one ? AppKeys::minuteUnit : AppKeys::minutesUnit));
}

void GeneralSettingsPane::showEvent(QShowEvent* event)
{
    // Restoring a minimised window keeps what is being typed.
    if (!event->spontaneous())
        fill();
    QWidget::showEvent(event);
}

void GeneralSettingsPane::hideEvent(QHideEvent* event)
{
    commitMinutes();
    QWidget::hideEvent(event);
}

} // namespace tessary
