#include "app/AccountMenuRowButton.h"

namespace tessary {

AccountMenuRowButton::AccountMenuRowButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Pointer moves reach the row beneath, which tracks the settings button.
    setMouseTracking(true);
}

void AccountMenuRowButton::paintEvent(QPaintEvent*) {}

} // namespace tessary
