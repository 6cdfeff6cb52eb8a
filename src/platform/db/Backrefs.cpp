#include "platform/db/Backrefs.h"
#include <algorithm>

namespace tessary::db {

namespace {
// Below this many entries a scan is cheaper than keeping the index.
constexpr size_t kIndexThreshold = 32;
} // namespace

void Backrefs::add(Object* holder, int field)
{
    m_entries.push_back({holder, field});
    if (m_index)
        (*m_index)[{holder, field}].push_back(uint32_t(m_entries.size() - 1));
    else if (m_entries.size() > kIndexThreshold)
        buildIndex();
}

void Backrefs::remove(Object* holder, int field)
{
    size_t position = m_entries.size();
    if (!m_index) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].holder == holder && m_entries[i].field == field) {
                position = i;
                break;
            }
        }
        if (position == m_entries.size())
            return;
    } else {
        const auto found = m_index->find({holder, field});
        if (found == m_index->end())
            return;
        position = found->second.back();
        found->second.pop_back();
        if (found->second.empty())
            m_index->erase(found);
    }
    // The last entry takes the removed one's place.
    const size_t last = m_entries.size() - 1;
    if (position != last) {
        const Entry moved = m_entries[last];
        m_entries[position] = moved;
        if (m_index) {
            auto& positions = (*m_index)[{moved.holder, moved.field}];
            *std::find(positions.begin(), positions.end(), uint32_t(last)) = uint32_t(position);
        }
    }
    m_entries.pop_back();
}

void Backrefs::clear()
{
    m_entries.clear();
    m_index.reset();
}

void Backrefs::buildIndex()
{
    m_index = std::make_unique<Index>();
    for (size_t i = 0; i < m_entries.size(); ++i)
        (*m_index)[{m_entries[i].holder, m_entries[i].field}].push_back(uint32_t(i));
}

} // namespace tessary::db
