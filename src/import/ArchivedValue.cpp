#include "import/ArchivedValue.h"

namespace tessary::import {

const ArchivedArray* ArchivedValue::array() const
{
    const auto* shared = std::get_if<std::shared_ptr<const ArchivedArray>>(&m_value);
    return shared ? shared->get() : nullptr;
}

const ArchivedDictionary* ArchivedValue::dictionary() const
{
    const auto* shared = std::get_if<std::shared_ptr<const ArchivedDictionary>>(&m_value);
    return shared ? shared->get() : nullptr;
}

const ArchivedValue* ArchivedValue::valueForKey(const QString& key) const
{
    const ArchivedDictionary* entries = dictionary();
    if (!entries)
        return nullptr;
    const auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

} // namespace tessary::import
