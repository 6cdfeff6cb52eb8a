/*
 * Keeps a copy of a template's item list with the area last taken for each item, and turns a
 * change notification into the region to repaint. regionFor replays the change on that copy,
 * checks the result against the live list, then takes new areas for the touched entries. When any
 * step fails, it rebuilds the copy from the live items and returns no region.
 */
#include "templateeditor/LayoutItemRedrawAreas.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <algorithm>

namespace tessary {

std::optional<QRegion> LayoutItemRedrawAreas::regionFor(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate,
                                                        const db::CollectionChange& change, const AreaOf& areaOf)
{
    QRegion dirty;
    // Commits may have landed since this change, or it may belong to a list seen before the
    // areas were taken: then the items shown before are not known.
    if (!follows(invoiceTemplate) || !BaseObject::isAlive(invoiceTemplate) || !apply(change, dirty) || !matchLive(*invoiceTemplate)) {
        // apply may have stopped halfway through its edits, so the entries cannot be kept and are
        // taken afresh.
        rebuild(invoiceTemplate, areaOf);
        return std::nullopt;
    }
    for (Entry& entry : m_entries)
        if (entry.touched) {
            entry.touched = false;
            // matchLive has given inserted entries their element by now, so the pointer is set.
            // For a moved item apply added the old area, and this adds the new one.
            entry.area = areaOf(*entry.element);
            dirty += entry.area;
        }
    return dirty;
}

bool LayoutItemRedrawAreas::follows(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) const
{
    // Before the first rebuild the empty weak pointer would equal a null template; m_known tells
    // the two apart.
    return m_known && m_template.lock() == invoiceTemplate;
}

bool LayoutItemRedrawAreas::apply(const db::CollectionChange& change, QRegion& dirty)
{
    std::vector<int> deletions = change.deletions;
    // Deletions index the old list, so the highest goes first: for 1 and 3, erasing 1 first would
    // move the other entry to 2.
    std::sort(deletions.begin(), deletions.end(), std::greater<>());
    for (int index : deletions) {
        if (index < 0 || index >= int(m_entries.size()))
            return false;
        dirty += m_entries[size_t(index)].area;
        m_entries.erase(m_entries.begin() + index);
    }
    if (change.insertedIDs.size() != qsizetype(change.insertions.size()))
        return false;
    std::vector<std::pair<int, QString>> insertions;
    for (size_t i = 0; i < change.insertions.size(); ++i)
        insertions.emplace_back(change.insertions[i], change.insertedIDs.at(qsizetype(i)));
    // Insertions index the new list, so the lowest goes first: adding 0 and 3 to two entries makes
    // three, and then 3 is the end.
    std::sort(insertions.begin(), insertions.end());
    for (const auto& [index, id] : insertions) {
        if (index < 0 || index > int(m_entries.size()))
            return false;
        // The empty area adds nothing for "before", and touched makes regionFor take the area
        // after matchLive finds the element.
        m_entries.insert(m_entries.begin() + index, Entry{nullptr, id, QRect(), true});
    }
    // Modifications are applied last, as indexes into the list with deletions and insertions
    // already done.
    for (int index : change.modifications) {
        if (index < 0 || index >= int(m_entries.size()))
            return false;
        Entry& entry = m_entries[size_t(index)];
        dirty += entry.area;
        entry.touched = true;
    }
    return true;
}

bool LayoutItemRedrawAreas::matchLive(const InvoiceTemplate& invoiceTemplate)
{
    const auto live = invoiceTemplate.elements();
    if (live.count() != int(m_entries.size()))
        return false;
    // One pass over the list itself, not a lookup of the list per item.
    for (int i = 0; i < live.count(); ++i) {
        Entry& entry = m_entries[size_t(i)];
        const InvoiceTemplateElement& element = live.ref(i);
        if (entry.element) {
            // Known entries must be the very same object at the same place; a mismatch means the
            // copy and the live list have parted.
            if (entry.element.get() != &element)
                return false;
        } else if (element.id() == entry.insertedID) {
            entry.element = live.at(i);
            entry.insertedID.clear();
        } else {
            return false;
        }
    }
    return true;
}

void LayoutItemRedrawAreas::rebuild(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate, const AreaOf& areaOf)
{
    m_entries.clear();
    m_template = invoiceTemplate;
    m_known = true;
    if (!BaseObject::isAlive(invoiceTemplate))
        return;
    for (const auto& element : invoiceTemplate->elements().toVector())
        m_entries.push_back(Entry{element, QString(), areaOf(*element), false});
}

} // namespace tessary
