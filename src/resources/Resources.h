#pragma once
#include <QString>

namespace tessary {

// The files built into the application.
class Resources {
public:
    // The resource path of "name.extension"; empty when there is none.
    static QString url(const QString& name, const QString& extension);
};

} // namespace tessary
