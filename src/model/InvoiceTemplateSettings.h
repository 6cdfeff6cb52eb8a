#pragma once
#include "platform/PropertyList.h"
#include <vector>

namespace tessary {

class InvoiceTemplate;

// The settings of a template that its file carries, in file order, each with the kind of its
// value there. Copying a template copies the same settings.
class InvoiceTemplateSettings {
public:
    enum class Kind { integer, string, real, boolean };
    struct Setting {
        const char* key;
        int field;
        Kind kind;
    };

    // "version" first; it is written but never read or copied.
    static const std::vector<Setting>& all();
    static PropertyList value(const InvoiceTemplate& owner, const Setting& setting);
    // Sets the field when the value has the setting's kind (a real may also be given as an integer).
    static void apply(InvoiceTemplate& owner, const Setting& setting, const PropertyList& value);
    // Every setting except "version", as stored.
    static void copy(const InvoiceTemplate& source, InvoiceTemplate& target);
};

} // namespace tessary
