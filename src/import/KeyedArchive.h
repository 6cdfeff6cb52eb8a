#pragma once
#include "import/ArchivedValue.h"
#include <QByteArray>

namespace tessary::import {

// Our reader of keyed archives (a binary or XML property list with "$archiver", "$top" and
// "$objects"): only the allow-listed classes decode — strings, numbers, data, arrays,
// dictionaries, dates, decimal numbers, colours and images; an object of any other class is
// absent where it stands. The whole is absent when the bytes are no such archive, break a
// limit (ArchiveLimits) or hold a cycle.
class KeyedArchive {
public:
    static ArchivedValue decodeRoot(const QByteArray& bytes);
};

} // namespace tessary::import
