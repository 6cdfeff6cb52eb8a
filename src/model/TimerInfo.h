#pragma once
#include <QString>
#include <memory>
#include <optional>

namespace tessary {

class BaseObject;
class JobTimingItem;

// Which timing item the one timer records into, and the seconds of its stretch that are not yet
// stored in the item's duration. Views add those seconds to the stored durations of the running
// timing item and of the objects that hold it.
class TimerInfo {
public:
    static TimerInfo& shared();

    const std::optional<QString>& currentTimingItemID() const { return m_currentTimingItemID; }
    // Written by the job-items outline whenever the running timing item changes.
    void setCurrentTimingItemID(std::optional<QString> id);
    double currentTimeSecondsOffset() const { return m_currentTimeSecondsOffset; }
    void setCurrentTimeSecondsOffset(double seconds) { m_currentTimeSecondsOffset = seconds; }

    // The running timing item while it is in the database and not trashed, else none.
    std::shared_ptr<JobTimingItem> runningTimingItem() const;
    // True when the object is the running timing item (same id), or that item is still found and
    // the object is its job item, its section, its job or that job's client. Totals ask this per
    // object, so that only the holders count up, each once.
    bool holdsRunningTimingItem(const BaseObject* object) const;
    template <class T> bool holdsRunningTimingItem(const std::shared_ptr<T>& object) const
    {
        return holdsRunningTimingItem(static_cast<const BaseObject*>(object.get()));
    }
    // The seconds to add to the object's stored duration: the offset for a holder, else 0.
    double runningSeconds(const BaseObject* object) const;
    template <class T> double runningSeconds(const std::shared_ptr<T>& object) const
    {
        return runningSeconds(static_cast<const BaseObject*>(object.get()));
    }

private:
    TimerInfo() = default;

    std::optional<QString> m_currentTimingItemID;
    double m_currentTimeSecondsOffset = 0;
    // The item found for the id, kept so that the once-a-second calls of every cell need no
    // lookup; found again only when it goes away.
    mutable std::weak_ptr<JobTimingItem> m_timingItem;
};

} // namespace tessary
