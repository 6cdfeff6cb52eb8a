#pragma once
#include "platform/db/Notifications.h"
#include <QModelIndex>
#include <QStringList>
#include <iterator>

namespace tessary {

class BaseObject;
class JobOutlineModel;

// Where a row for the live list's entry at liveIndex goes among the cached rows under parent:
// right after the cached row of its live predecessor, so that a change set of the same list that
// has not been delivered yet cannot shift the patch.
int cachedRowFor(const JobOutlineModel& model, const QModelIndex& parent, const QStringList& liveIDs, int liveIndex);

// Applies every change set still queued, so that a command's own patch meets rows that already
// hold each earlier commit of this turn (the timer's save right before a trash, say).
void deliverPendingChanges();

// The stored expansion of a section's job items and a job's collapsed sections, written only when
// they change: every write saves the whole defaults file.
void storeExpandedState(const BaseObject& section, const QStringList& ids);
void storeCollapsedSections(const BaseObject& job, const QStringList& ids);

// The tokens a write skips: the given one when it is held, none otherwise.
db::TokenList skipping(const db::NotificationToken* token);

// The ids of a list of objects, in order.
QStringList objectIDs(const auto& list)
{
    QStringList ids;
    for (const auto& item : list)
        ids << item->id();
    return ids;
}

} // namespace tessary
