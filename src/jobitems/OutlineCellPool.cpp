#include "jobitems/OutlineCellPool.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/SectionCell.h"
#include "jobitems/TimingItemCell.h"

namespace tessary {

OutlineCellPool::OutlineCellPool(JobOutlineModel* model) : m_model(model) {}

OutlineCellPool::~OutlineCellPool() = default;

std::unique_ptr<OutlineCell> OutlineCellPool::make(Type type)
{
    switch (type) {
    case SectionType: return std::make_unique<SectionCell>(m_model);
    case JobItemType: return std::make_unique<JobItemCell>(m_model);
    default: return std::make_unique<TimingItemCell>(m_model);
    }
}

OutlineCell* OutlineCellPool::existingCell(const QModelIndex& index) const
{
    OutlineCell* cell = m_bound.value(index.internalPointer());
    return cell && cell->index() == index ? cell : nullptr;
}

OutlineCell* OutlineCellPool::cellFor(const QModelIndex& index)
{
    Type type;
    switch (m_model->kindAt(index)) {
    case JobOutlineModel::Kind::Section: type = SectionType; break;
    case JobOutlineModel::Kind::JobItem: type = JobItemType; break;
    case JobOutlineModel::Kind::TimingItem:
    case JobOutlineModel::Kind::TimingAdjustment: type = TimingType; break;
    default: return nullptr;
    }
    const void* key = index.internalPointer();
    if (OutlineCell* cell = m_bound.value(key)) {
        if (cell->index() == index && typeOf(cell) == type)
            return cell;
        // The row went away and another took its address, or its object changed kind.
        release(m_bound.find(key));
    }
    if (m_free[type].empty()) {
        m_cells[type].push_back(make(type));
        m_free[type].push_back(m_cells[type].back().get());
    }
    OutlineCell* cell = m_free[type].back();
    m_free[type].pop_back();
    m_bound.insert(key, cell);
    cell->bind(index, m_model->objectAt(index));
    return cell;
}

OutlineCellPool::Type OutlineCellPool::typeOf(const OutlineCell* cell)
{
    if (qobject_cast<const SectionCell*>(cell))
        return SectionType;
    if (qobject_cast<const JobItemCell*>(cell))
        return JobItemType;
    return TimingType;
}

QHash<const void*, OutlineCell*>::iterator OutlineCellPool::release(QHash<const void*, OutlineCell*>::iterator it)
{
    OutlineCell* cell = it.value();
    cell->bind(QModelIndex(), nullptr);
    m_free[typeOf(cell)].push_back(cell);
    return m_bound.erase(it);
}

void OutlineCellPool::retainOnly(const QSet<const void*>& rows)
{
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (rows.contains(it.key()) && it.value()->index().isValid()) {
            ++it;
            continue;
        }
        it = release(it);
    }
}

void OutlineCellPool::updateTimingIndicators()
{
    for (OutlineCell* cell : std::as_const(m_bound))
        cell->updateTimingIndicator();
}

int OutlineCellPool::observationCount() const
{
    int count = 0;
    for (OutlineCell* cell : m_bound) {
        if (auto* item = qobject_cast<JobItemCell*>(cell))
            count += item->isObserving() ? 3 : 0;
        else if (auto* section = qobject_cast<SectionCell*>(cell))
            count += section->isObserving() ? 1 : 0;
        else if (auto* timing = qobject_cast<TimingItemCell*>(cell))
            count += timing->isObserving() ? 3 : 0;
    }
    return count;
}

} // namespace tessary
