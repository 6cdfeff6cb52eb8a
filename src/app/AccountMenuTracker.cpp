#include "app/AccountMenuTracker.h"
#include <cmath>

namespace tessary {

void AccountMenuTracker::start(QPointF globalPosition, std::int64_t timestampMs)
{
    m_start = globalPosition;
    m_startMs = timestampMs;
    m_moved = false;
    m_tracking = true;
}

void AccountMenuTracker::move(QPointF globalPosition)
{
    if (!m_moved)
        m_moved = std::hypot(globalPosition.x() - m_start.x(), globalPosition.y() - m_start.y()) > moveDistance;
}

AccountMenuTracker::Outcome AccountMenuTracker::release(QPointF globalPosition, std::int64_t timestampMs,
                                                        const Target& target)
{
    move(globalPosition);
    m_tracking = false;
    if (target.rowButton)
        return Outcome::ChooseRow;
    const bool longPress = timestampMs - m_startMs > clickMilliseconds;
    if (longPress && target.topRow)
        return Outcome::CloseMenu;
    if (target.insideMenu || (!longPress && !m_moved))
        return Outcome::LeaveOpen;
    return Outcome::CloseMenu;
}

} // namespace tessary
