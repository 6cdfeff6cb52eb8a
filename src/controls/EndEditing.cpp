#include "controls/EndEditing.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <QWidget>

namespace tessary {

void endEditing(QWidget* scope)
{
    // An editor's write cannot begin inside another write: the edit stays open then.
    if (!scope || (db::Database::hasDefaultDatabase() && db::Database::defaultDatabase().isInWriteTransaction()))
        return;
    // A window that is not active ended its field's edit when it lost the focus.
    QWidget* focus = scope->window()->focusWidget();
    if (focus && focus->hasFocus() && (focus == scope || scope->isAncestorOf(focus)))
        focus->clearFocus();
}

void endEditingAndCommit()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        endEditing(window);
    // The fields write on the next turn through queued calls; a write may queue one more.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace tessary
