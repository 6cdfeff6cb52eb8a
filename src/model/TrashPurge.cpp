#include "model/TrashPurge.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "platform/Clock.h"
#include <QDateTime>
#include <cmath>
#include <optional>
#include <vector>

namespace tessary {

namespace {

constexpr int keptDays = 30;

struct Expired {
    db::ObjectPtr object;
    Trashable* trashable;
};

// The moment 30 days of the local calendar before now, keeping the wall-clock time; none when
// the calendar cannot give it.
std::optional<Date> cutOff()
{
    const double now = Clock::now().secondsSince1970();
    if (!std::isfinite(now))
        return std::nullopt;
    const double whole = std::floor(now);
    const QDateTime moved = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole), Qt::LocalTime).addDays(-keptDays);
    if (!moved.isValid())
        return std::nullopt;
    return Date(static_cast<double>(moved.toSecsSinceEpoch()) + (now - whole));
}

template <class T> void collectExpired(db::Database& database, Date cutOff, std::vector<Expired>& expired)
{
    const auto found = database.objects<T>([cutOff](const T& object) {
        const OptionalDate trashed = object.trashedDate();
        return trashed && *trashed < cutOff;
    });
    for (const auto& object : found.toVector())
        expired.push_back({object, object.get()});
}

} // namespace

void purgeTrash(db::Database& database)
{
    const auto cut = cutOff();
    if (!cut)
        return;
    std::vector<Expired> expired;
    collectExpired<Profile>(database, *cut, expired);
    collectExpired<Client>(database, *cut, expired);
    collectExpired<Job>(database, *cut, expired);
    collectExpired<JobItemSection>(database, *cut, expired);
    collectExpired<JobItem>(database, *cut, expired);
    collectExpired<JobTimingItem>(database, *cut, expired);
    if (expired.empty())
        return;
    database.write([&] {
        for (const auto& entry : expired)
            if (!entry.object->isInvalidated())
                entry.trashable->deleteFromDatabase(database);
    });
}

} // namespace tessary
