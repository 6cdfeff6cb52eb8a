#pragma once

class QWidget;

namespace tessary {

// Ends the edit in progress under the scope as leaving the field does: the focused text field
// finishes its editing and an item view's open editor commits and closes. What they write for
// the next turn is written then. Inside a write nothing is ended.
void endEditing(QWidget* scope);

// Ends the edit in every window and writes at once what that leaves for the next turn: for
// quitting, when no next turn comes.
void endEditingAndCommit();

} // namespace tessary
