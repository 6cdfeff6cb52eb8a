#pragma once
#include "import/ArchivedValue.h"
#include <QByteArray>

namespace tessary::import {

// Our reader of the non-keyed stream archives ("streamtyped", little-endian, version 4): typed
// values whose objects carry their class chain and refer back to earlier objects by number. Only
// strings, arrays, numbers, dates, the previous version's invoice-number token and, as far as its
// first string and real number, a font decode. Such a
// stream has no lengths to skip an object by, so an object of any other class, a malformed byte,
// a broken limit (ArchiveLimits) or a cycle makes the whole archive absent.
class StreamArchive {
public:
    static constexpr const char* tokenClassName = "CVInvoiceNumberFormatObject";
    static ArchivedValue decodeRoot(const QByteArray& bytes);
};

} // namespace tessary::import
