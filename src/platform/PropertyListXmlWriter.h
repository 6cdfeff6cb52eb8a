#pragma once
#include "platform/PropertyList.h"
#include <QByteArray>

namespace tessary {

// Writes a property list as XML. libplist's writer loses the sign of −0.0 and writes a date
// before 2001 with a fraction a second late; this one writes reals in their shortest exact form
// and dates to the whole second they lie in.
class PropertyListXmlWriter {
public:
    static QByteArray write(const PropertyList& value);

private:
    static void append(QByteArray& out, const PropertyList& value, int depth);
    static void appendEscaped(QByteArray& out, const QString& text);
};

} // namespace tessary
