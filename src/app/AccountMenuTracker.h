#pragma once
#include <QPointF>
#include <cstdint>

namespace tessary {

// The press-drag-release choice of the account menu: a press on the account button opens the menu,
// and where and how the press ends decides whether a row is chosen, the menu closes or it stays open.
class AccountMenuTracker {
public:
    // A press that ends within this time without moving is a click.
    static constexpr std::int64_t clickMilliseconds = 500;
    // Farther than this from the press point counts as moving.
    static constexpr double moveDistance = 4.0;

    enum class Outcome { ChooseRow, CloseMenu, LeaveOpen };

    // What lies under the release point.
    struct Target {
        bool rowButton = false; // a highlighting row with a button
        bool topRow = false;    // the current profile's row
        bool insideMenu = false;
    };

    void start(QPointF globalPosition, std::int64_t timestampMs);
    void move(QPointF globalPosition);
    // Ends the press.
    Outcome release(QPointF globalPosition, std::int64_t timestampMs, const Target& target);

    bool isTracking() const { return m_tracking; }
    bool hasMoved() const { return m_moved; }

private:
    QPointF m_start;
    std::int64_t m_startMs = 0;
    bool m_moved = false;
    bool m_tracking = false;
};

} // namespace tessary
