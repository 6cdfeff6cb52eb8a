#include "ClientListTextField.h"
#include "platform/MainQueue.h"

namespace tessary {

ClientListTextField::ClientListTextField(QWidget* parent)
    : QLineEdit(parent)
{
}

void ClientListTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // Once more on the next turn: the press that focused the field places the cursor after this.
    MainQueue::async([this] { selectAll(); }, this);
}

} // namespace tessary
