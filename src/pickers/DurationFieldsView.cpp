#include "DurationFieldsView.h"
#include "PickerFields.h"
#include "PickerTexts.h"
#include "Stepper.h"
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <limits>

namespace tessary {

namespace {

constexpr int hoursFieldWidth = 24;

QLabel* separator(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral(":"), parent);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

int stepperValue(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

DurationFieldsView::DurationFieldsView(QWidget* parent, bool withSign)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    if (withSign) {
        m_sign = PickerFields::makeField(this, true, 0);
        m_sign->setText(QString(QChar(PickerTexts::negativeIndicator)));
        m_sign->hide();
        layout->addWidget(m_sign);
    }
    m_hours = PickerFields::makeField(this, true, hoursFieldWidth);
    m_minutes = PickerFields::makeField(this, true, 24);
    m_seconds = PickerFields::makeField(this, true, 24);
    m_hourStepper = new Stepper(this);
    m_minutesStepper = new Stepper(this);
    m_secondsStepper = new Stepper(this);
    PickerFields::addFieldWithStepper(layout, m_hours, m_hourStepper);
    layout->addWidget(separator(this));
    PickerFields::addFieldWithStepper(layout, m_minutes, m_minutesStepper);
    layout->addWidget(separator(this));
    PickerFields::addFieldWithStepper(layout, m_seconds, m_secondsStepper);
    layout->addStretch();
    showParts(0, 0, 0);
}

void DurationFieldsView::showParts(int64_t hours, int minutes, int seconds)
{
    m_secondsStepper->setValue(seconds);
    m_minutesStepper->setValue(minutes);
    m_hourStepper->setValue(stepperValue(hours));
    PickerFields::setNumber(m_seconds, seconds);
    PickerFields::setNumber(m_minutes, minutes);
    PickerFields::setNumber(m_hours, hours);
    // Hours have no upper bound: the field widens to its number, and the panel with it.
    m_hours->setMinimumWidth(std::max(hoursFieldWidth, m_hours->sizeHint().width()));
    m_hours->adjustSize();
    if (QLayout* own = layout())
        own->activate();
}

} // namespace tessary
