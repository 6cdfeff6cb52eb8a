#include "model/DateRange.h"

namespace tessary {

RangePlacement DateRange::placement(Date a, Date b) const
{
    // The tests below would cut a reversed range into negative lengths and hand the source more
    // time than it had.
    if (m_from > m_to)
        return RangePlacement::outside;
    if (a >= m_from && b <= m_to)
        return RangePlacement::inside;
    if (a <= m_from && b > m_to)
        return RangePlacement::covering;
    if (a <= m_from && b > m_from)
        return RangePlacement::overStart;
    if (b >= m_to && a < m_to)
        return RangePlacement::overEnd;
    return RangePlacement::outside;
}

} // namespace tessary
