#pragma once
#include "platform/PropertyList.h"
#include <QByteArray>
#include <QString>

namespace tessary::plist {

// Checks an XML property list before libplist parses it: empty when libplist may be given the
// bytes, else the reason for refusing them.
QString checkXml(const QByteArray& bytes, const PropertyList::Limits& limits);

} // namespace tessary::plist
