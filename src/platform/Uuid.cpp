#include "Uuid.h"
#include <QRandomGenerator>
#include <QUuid>

namespace tessary {

QString newUuidString()
{
    // A version 4 UUID from the global generator, which the system seeds once: ids need to be
    // unique, not secret, and every new object takes one.
    QRandomGenerator* random = QRandomGenerator::global();
    quint64 high = random->generate64();
    quint64 low = random->generate64();
    high = (high & ~quint64(0xF000)) | 0x4000;                       // version 4
    low = (low & ~(quint64(0xC0) << 56)) | (quint64(0x80) << 56);     // RFC 4122 variant
    uchar bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uchar>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<uchar>(low >> (56 - 8 * i));
    }
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

bool isCanonicalUuid(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace tessary
