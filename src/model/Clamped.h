#pragma once
#include <algorithm>
#include <concepts>

namespace tessary {

// The range from lower to upper, both included.
template <class T> struct ClosedRange {
    T lower;
    T upper;
};

// The range from lower up to but not including upper; it must hold at least one value.
template <std::integral T> struct HalfOpenRange {
    T lower;
    T upper;
};

template <class T> T clamped(const T& value, const ClosedRange<T>& range)
{
    return std::min(std::max(value, range.lower), range.upper);
}

template <std::integral T> T clamped(T value, const HalfOpenRange<T>& range)
{
    return clamped(value, ClosedRange<T>{range.lower, static_cast<T>(range.upper - 1)});
}

} // namespace tessary
