#pragma once
#include <QByteArrayView>
#include <QString>

namespace tessary {

// The text of UTF-8 bytes, a leading U+FEFF kept as a character: QString::fromUtf8 takes it for a
// byte-order mark and drops it.
QString utf8Text(QByteArrayView bytes);

} // namespace tessary
