#pragma once
#include <QLabel>

class QHBoxLayout;

namespace tessary {

class Stepper;

// The small pieces the pickers are laid out from.
namespace PickerFields {

// A field the picker writes and typed entry selects; digits get equal widths.
QLabel* makeField(QWidget* parent, bool digits, int minimumWidth);
// A field and its stepper side by side, added to the layout.
void addFieldWithStepper(QHBoxLayout* layout, QLabel* field, Stepper* stepper);
// A number as the field shows it.
void setNumber(QLabel* field, qint64 value);
// Minutes of a time of day, always two digits ("12:05").
void setTwoDigitNumber(QLabel* field, qint64 value);

} // namespace PickerFields

} // namespace tessary
