/*
 * Decodes UTF-8 so that the bytes EF BB BF 41 give two characters, U+FEFF and A.
 */
#include "platform/Utf8Text.h"

namespace tessary {

QString utf8Text(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

} // namespace tessary
