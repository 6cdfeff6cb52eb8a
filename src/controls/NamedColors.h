#pragma once
#include <QColor>
#include <QString>
#include <optional>

namespace tessary {

// The application's named colours, each with a light and a dark value, from the bundled table.
class NamedColors {
public:
    // None when the table has no such colour.
    static std::optional<QColor> color(const QString& name, bool dark);
};

} // namespace tessary
