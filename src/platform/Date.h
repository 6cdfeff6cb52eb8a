#pragma once
#include <cmath>
#include <compare>
#include <optional>

namespace tessary {

// A moment in time: seconds since 1970-01-01 00:00 UTC as a double, never rounded.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : m_seconds(secondsSince1970) {}

    constexpr double secondsSince1970() const { return m_seconds; }
    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    constexpr double secondsSince(Date other) const { return m_seconds - other.m_seconds; }

    constexpr auto operator<=>(const Date&) const = default;

    // The far bounds of the other platform's calendar (about year 1 and year 4001).
    static Date distantPast() { return Date(-64092384000.0); }
    static Date distantFuture() { return Date(64092211200.0); }

private:
    double m_seconds = 0;
};

using OptionalDate = std::optional<Date>;

} // namespace tessary
