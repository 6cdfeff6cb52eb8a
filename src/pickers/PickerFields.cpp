#include "PickerFields.h"
#include "Stepper.h"
#include "model/DurationText.h"
#include <QHBoxLayout>

namespace tessary::PickerFields {

QLabel* makeField(QWidget* parent, bool digits, int minimumWidth)
{
    auto* field = new QLabel(parent);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumWidth(minimumWidth);
    field->setMargin(1);
    if (digits)
        field->setFont(monospacedDigitFont(field->font()));
    return field;
}

void addFieldWithStepper(QHBoxLayout* layout, QLabel* field, Stepper* stepper)
{
    layout->addWidget(field);
    layout->addWidget(stepper);
}

void setNumber(QLabel* field, qint64 value) { field->setText(QString::number(value)); }

void setTwoDigitNumber(QLabel* field, qint64 value) { field->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))); }

} // namespace tessary::PickerFields
