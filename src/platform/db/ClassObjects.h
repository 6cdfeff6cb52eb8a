#pragma once
#include "platform/db/Schema.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessary::db {

// The objects of one class in insertion order, by sequence. A removed object leaves a gap,
// closed once gaps are half the entries, so removing many objects stays linear.
class ClassObjects {
public:
    void insert(int64_t sequence, ObjectPtr object)
    {
        if (m_entries.empty() || m_entries.back().sequence < sequence) {
            m_entries.push_back({sequence, std::move(object)});
            return;
        }
        // An object that comes back after a cancelled deletion.
        const auto at = find(sequence);
        if (at != m_entries.end() && at->sequence == sequence) {
            if (!at->object)
                --m_gaps;
            at->object = std::move(object);
        } else {
            m_entries.insert(at, {sequence, std::move(object)});
        }
    }

    void erase(int64_t sequence)
    {
        const auto at = find(sequence);
        if (at == m_entries.end() || at->sequence != sequence || !at->object)
            return;
        at->object.reset();
        if (++m_gaps * 2 > m_entries.size()) {
            std::erase_if(m_entries, [](const Entry& entry) { return !entry.object; });
            m_gaps = 0;
        }
    }

    template <class Visit> void forEach(Visit visit) const
    {
        for (const Entry& entry : m_entries)
            if (entry.object)
                visit(entry.object);
    }

    void shrinkToFit() { m_entries.shrink_to_fit(); }
    void clear()
    {
        m_entries.clear();
        m_gaps = 0;
    }

private:
    struct Entry {
        int64_t sequence;
        ObjectPtr object;
    };
    std::vector<Entry>::iterator find(int64_t sequence)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), sequence,
                                [](const Entry& entry, int64_t wanted) { return entry.sequence < wanted; });
    }

    std::vector<Entry> m_entries; // ascending sequences
    size_t m_gaps = 0;
};

} // namespace tessary::db
