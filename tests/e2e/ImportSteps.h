#pragma once
#include "E2eSession.h"
#include <QString>

namespace tessary::e2e {

// The steps of an import command when the previous version's folder is not where it is expected:
// OK on the folder-not-found alert, the folder typed into the chooser, Return. Empty when they
// all went through, else what failed.
inline QString chooseFolderAfterNotFound(const E2eSession& session, const QString& main, const QString& folder)
{
    const QString notFound = newWindow(session, {main});
    if (notFound.isEmpty())
        return QStringLiteral("no folder-not-found alert");
    if (!session.pressKeys(notFound, QStringLiteral("Return"))) // OK
        return QStringLiteral("the alert took no key");
    const QString dialog = newWindow(session, {main, notFound});
    if (dialog.isEmpty())
        return QStringLiteral("no folder dialog");
    bool typed = false;
    if (session.pressKeys(dialog, QStringLiteral("ctrl+a")))
        session.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), folder}, &typed);
    // Escape closes the completer's list only.
    if (!typed || !session.pressKeys(dialog, QStringLiteral("Escape")) || !session.pressKeys(dialog, QStringLiteral("Return")))
        return QStringLiteral("the folder could not be typed");
    if (!waitUntil([&] { return !visibleWindows(session).contains(dialog); }, kPatience))
        return QStringLiteral("the dialog stays");
    return {};
}

} // namespace tessary::e2e
