/*
 * Normalises the line breaks of pasted text, then has PlaceholderCapsules insert it at the cursor.
 */
#include "templateeditor/TokenPaste.h"
#include "invoicerender/PlaceholderCapsules.h"
#include <QTextCursor>

namespace tessary {

QString TokenPaste::withLineFeeds(QString text)
{
    // Pairs go first: were lone returns replaced before them, "\r\n" would become two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TokenPaste::insert(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                        std::vector<CapsulePlace>* placed)
{
    PlaceholderCapsules::insert(cursor, withLineFeeds(text), format, placed);
}

} // namespace tessary
