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
    // A range of no length would otherwise count a whole span that ends on it as over the end.
    if (b >= m_to && a < m_to && b > m_from)
        return RangePlacement::overEnd;
    return RangePlacement::outside;
}

} // namespace tessary
