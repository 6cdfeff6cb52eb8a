#pragma once
#include "platform/Date.h"

namespace tessary {

// Where a span lies against a date range; the tests are made in this order.
enum class RangePlacement { inside, covering, overStart, overEnd, outside };

// The two instants an invoice is made over, compared exactly: the caller passes the instants it
// wants, with no rounding to days or minutes.
class DateRange {
public:
    constexpr DateRange(Date from, Date to)
        : m_from(from)
        , m_to(to)
    {
    }

    constexpr Date from() const { return m_from; }
    constexpr Date to() const { return m_to; }

    // The first test that holds decides. The bounds are deliberately asymmetric: a span ending
    // exactly at from or starting exactly at to is outside unless it has no length, and so is a
    // span ending on a range of no length. A range whose from lies after its to holds no part of
    // any span.
    RangePlacement placement(Date a, Date b) const;

    // A job item's own dates: they reach the range (end not before from, start not after to).
    constexpr bool touches(Date start, Date end) const { return start <= m_to && end >= m_from; }
    // A job item's own dates lie entirely within the range.
    constexpr bool encloses(Date start, Date end) const { return start >= m_from && end <= m_to; }

private:
    Date m_from;
    Date m_to;
};

} // namespace tessary
