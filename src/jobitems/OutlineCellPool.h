#pragma once
#include <QHash>
#include <QModelIndex>
#include <QSet>
#include <memory>
#include <vector>

namespace tessary {

class JobOutlineModel;
class OutlineCell;

// The cells of the rows on screen. A row gets a cell when it is first painted; the view hands
// back the cells of rows that left the screen, which are kept for reuse by rows of their kind.
class OutlineCellPool {
public:
    explicit OutlineCellPool(JobOutlineModel* model);
    ~OutlineCellPool();

    // The row's cell, bound now when it has none; none for the blank row and stale ids.
    OutlineCell* cellFor(const QModelIndex& index);
    OutlineCell* existingCell(const QModelIndex& index) const;
    // Unbinds every cell whose row is not among these.
    void retainOnly(const QSet<const void*>& rows);
    void updateTimingIndicators();
    int boundCount() const { return static_cast<int>(m_bound.size()); }
    // Database and timer observations the bound cells hold.
    int observationCount() const;

private:
    enum Type { SectionType, JobItemType, TimingType, TypeCount };
    std::unique_ptr<OutlineCell> make(Type type);
    static Type typeOf(const OutlineCell* cell);
    QHash<const void*, OutlineCell*>::iterator release(QHash<const void*, OutlineCell*>::iterator it);

    JobOutlineModel* m_model;
    QHash<const void*, OutlineCell*> m_bound;
    std::vector<std::unique_ptr<OutlineCell>> m_cells[TypeCount];
    std::vector<OutlineCell*> m_free[TypeCount];
};

} // namespace tessary
