/*
 * Helpers for patching outline rows by hand around a database write: finding the row, flushing
 * queued changes, choosing the tokens to skip and storing the expansion state.
 */
#include "jobitems/OutlinePatching.h"
#include "jobitems/JobOutlineModel.h"
#include "model/InterfaceState.h"
#include "platform/db/Database.h"
#include <algorithm>

namespace tessary {

int cachedRowFor(const JobOutlineModel& model, const QModelIndex& parent, const QStringList& liveIDs, int liveIndex)
{
    const QStringList cached = model.childIDs(parent);
    // The cached ids leave out the blank row, which stays last.
    const int limit = static_cast<int>(cached.size());
    if (liveIndex <= 0)
        return 0;
    // Live ids X, A, N, B with N at index 2, and cached rows A, B: the predecessor A is at row 0,
    // so N goes to row 1, where index 2 would put it after B.
    if (liveIndex - 1 < liveIDs.size()) {
        const int before = static_cast<int>(cached.indexOf(liveIDs.at(liveIndex - 1)));
        if (before >= 0 && before < limit)
            return before + 1;
    }
    // With the predecessor not cached, the live index is used, capped at the end.
    return std::min(liveIndex, limit);
}

void deliverPendingChanges()
{
    db::Database& database = db::Database::defaultDatabase();
    // Does nothing inside an open write transaction.
    if (!database.isInWriteTransaction())
        database.deliverPendingChanges();
}

void storeExpandedState(const BaseObject& section, const QStringList& ids)
{
    if (InterfaceState::expandedState(section) != ids)
        InterfaceState::setExpandedState(section, ids);
}

void storeCollapsedSections(const BaseObject& job, const QStringList& ids)
{
    if (InterfaceState::collapsedSections(job) != ids)
        InterfaceState::setCollapsedSections(job, ids);
}

db::TokenList skipping(const db::NotificationToken* token)
{
    if (token && token->isValid())
        return {token};
    return {};
}

} // namespace tessary
