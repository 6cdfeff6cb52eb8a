#pragma once
#include "platform/PropertyList.h"
#include <QString>
#include <optional>

namespace tessary {

// Template files ("tsyTemplate"): a property list whose root is the dictionary of a template.
class TemplateFile {
public:
    static constexpr const char* extension = "tsyTemplate";

    // Where a file comes from: the application's own resources are trusted as they are; the
    // values of any other file are clamped to their valid ranges.
    enum class Origin { builtIn, outside };

    // The root dictionary of a file in either property-list form; none when the file cannot be
    // read or its root is no dictionary.
    static std::optional<PropertyList::Dictionary> read(const QString& path, Origin origin, QString* error = nullptr);
    // The same for the bytes of a file.
    static std::optional<PropertyList::Dictionary> parse(const QByteArray& bytes, Origin origin, QString* error = nullptr);
    // The built-in template of the application's resources with that name, as "Classic".
    static std::optional<PropertyList::Dictionary> readBuiltIn(const QString& name, QString* error = nullptr);
    // Writes the dictionary as an XML property list, durably: a failure or a crash leaves the old
    // file or the new one, never a part.
    static bool write(const PropertyList::Dictionary& dictionary, const QString& path, QString* error = nullptr);
};

} // namespace tessary
