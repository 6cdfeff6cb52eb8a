/*
 * Compares two lists of pointers by address and reports which positions were removed, added or
 * kept. diffLists() strips the equal start and end, and MyersDiff works on the middle. There
 * midpoint() finds a stretch on a shortest path, findPath() splits the box around it and collects
 * corners, and run() walks these into edits. The kept pairs of the three parts are then joined in
 * ascending order.
 */
#include "platform/db/ListDiff.h"
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tessary::db {

namespace {

struct Point {
    int64_t x; // index in the old list
    int64_t y; // index in the new list
};

// Myers' difference algorithm in linear space: the shortest edit script is found by splitting the
// edit graph at the middle snake of each box, so memory grows with the lists, not their product.
class MyersDiff {
public:
    MyersDiff(const std::vector<const void*>& before, const std::vector<const void*>& after)
        : m_a(before), m_b(after)
    {
    }

    ListDiff run(size_t prefix, size_t endA, size_t endB)
    {
        m_path.clear();
        findPath(int64_t(prefix), int64_t(prefix), int64_t(endA), int64_t(endB));
        ListDiff diff;
        // No corners exist when trimming consumed both lists; this one makes front() valid and the
        // walk zero steps long.
        if (m_path.empty())
            m_path.push_back({int64_t(prefix), int64_t(prefix)});
        // The path's corners, joined by one edit and diagonals, are walked into changes.
        Point at = m_path.front();
        const auto diagonal = [&](const Point& to) {
            while (at.x < to.x && at.y < to.y && m_a[size_t(at.x)] == m_b[size_t(at.y)]) {
                diff.kept.emplace_back(int(at.x), int(at.y));
                ++at.x;
                ++at.y;
            }
        };
        // Neighbouring corners are at most one edit apart. From (0,0) to (1,2) with old {B} and
        // new {A,B}, nothing matches at first, 1 < 2 makes new index 0 an insertion, and the
        // second diagonal() keeps (0,1).
        for (size_t i = 1; i < m_path.size(); ++i) {
            const Point to = m_path[i];
            diagonal(to);
            if (to.x - at.x < to.y - at.y)
                diff.insertions.push_back(int(at.y++));
            else if (to.x - at.x > to.y - at.y)
                diff.deletions.push_back(int(at.x++));
            diagonal(to);
        }
        return diff;
    }

private:
    struct Box {
        int64_t left, top, right, bottom;
        int64_t width() const { return right - left; }
        int64_t height() const { return bottom - top; }
        int64_t size() const { return width() + height(); }
        int64_t delta() const { return width() - height(); }
    };

    bool same(int64_t x, int64_t y) const { return m_a[size_t(x)] == m_b[size_t(y)]; }

    void findPath(int64_t left, int64_t top, int64_t right, int64_t bottom)
    {
        const Box box{left, top, right, bottom};
        std::pair<Point, Point> snake;
        if (!midpoint(box, snake))
            return;
        const size_t before = m_path.size();
        findPath(box.left, box.top, snake.first.x, snake.first.y);
        // A part that added corners already ended on this point, so it is pushed only after an
        // empty part; otherwise the path would hold it twice.
        if (m_path.size() == before)
            m_path.push_back(snake.first);
        const size_t middle = m_path.size();
        findPath(snake.second.x, snake.second.y, box.right, box.bottom);
        if (m_path.size() == middle)
            m_path.push_back(snake.second);
    }

    bool midpoint(const Box& box, std::pair<Point, Point>& snake)
    {
        if (box.size() == 0)
            return false;
        // Each search needs at most half the edits, rounded up. A 3 by 2 box has size 5, so max is
        // 3, offset 4 and the arrays 9 long: diagonals -3 to 3 and their outer neighbours land on
        // 0 to 8.
        const int64_t max = (box.size() + 1) / 2;
        const int64_t offset = max + 1;
        m_forward.assign(size_t(2 * max + 3), 0);
        m_backward.assign(size_t(2 * max + 3), 0);
        m_forward[size_t(offset + 1)] = box.left;
        m_backward[size_t(offset + 1)] = box.bottom;
        for (int64_t d = 0; d <= max; ++d) {
            if (forwards(box, d, offset, snake) || backwards(box, d, offset, snake))
                return true;
        }
        return false;
    }

    bool forwards(const Box& box, int64_t d, int64_t offset, std::pair<Point, Point>& snake)
    {
        auto& vf = m_forward;
        auto& vb = m_backward;
        for (int64_t k = d; k >= -d; k -= 2) {
            const int64_t c = k - box.delta();
            int64_t x, px;
            // Take the neighbour diagonal that reached further: from k + 1 the step goes down, an
            // insertion that leaves x as it was, and from k - 1 it goes right, a deletion.
            if (k == -d || (k != d && vf[size_t(offset + k - 1)] < vf[size_t(offset + k + 1)])) {
                px = x = vf[size_t(offset + k + 1)];
            } else {
                px = vf[size_t(offset + k - 1)];
                x = px + 1;
            }
            int64_t y = box.top + (x - box.left) - k;
            const int64_t py = (d == 0 || x != px) ? y : y - 1;
            while (x < box.right && y < box.bottom && same(x, y)) {
                ++x;
                ++y;
            }
            vf[size_t(offset + k)] = x;
            // With an odd delta the searches meet on a forward step. The bounds on c admit just
            // the diagonals that the previous backward round wrote, so leftover zeros are not
            // mistaken for progress.
            if ((box.delta() & 1) != 0 && c >= -(d - 1) && c <= d - 1 && y >= vb[size_t(offset + c)]) {
                snake = {{px, py}, {x, y}};
                return true;
            }
        }
        return false;
    }

    // The mirror of forwards() from the far corner: it stores y by diagonal c, where smaller is
    // further, and tests for the meeting when delta is even.
    bool backwards(const Box& box, int64_t d, int64_t offset, std::pair<Point, Point>& snake)
    {
        auto& vf = m_forward;
        auto& vb = m_backward;
        for (int64_t c = d; c >= -d; c -= 2) {
            const int64_t k = c + box.delta();
            int64_t y, py;
            if (c == -d || (c != d && vb[size_t(offset + c - 1)] > vb[size_t(offset + c + 1)])) {
                py = y = vb[size_t(offset + c + 1)];
            } else {
                py = vb[size_t(offset + c - 1)];
                y = py - 1;
            }
            int64_t x = box.left + (y - box.top) + k;
            const int64_t px = (d == 0 || y != py) ? x : x + 1;
            while (x > box.left && y > box.top && same(x - 1, y - 1)) {
                --x;
                --y;
            }
            vb[size_t(offset + c)] = y;
            if ((box.delta() & 1) == 0 && k >= -d && k <= d && x <= vf[size_t(offset + k)]) {
                snake = {{x, y}, {px, py}};
                return true;
            }
        }
        return false;
    }

    const std::vector<const void*>& m_a;
    const std::vector<const void*>& m_b;
    // Shared by the whole recursion: midpoint() refills them, and its result is copied out in
    // snake before findPath() descends.
    std::vector<int64_t> m_forward;
    std::vector<int64_t> m_backward;
    std::vector<Point> m_path;
};

} // namespace

ListDiff diffLists(const std::vector<const void*>& before, const std::vector<const void*>& after)
{
    const size_t n = before.size();
    const size_t m = after.size();
    // Common ends are cheap to take off first; they are most of a typical change.
    size_t prefix = 0;
    while (prefix < n && prefix < m && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    // Bounded by what the prefix left over, so no member is counted at both ends: for {A,A} and
    // {A,A,A} the prefix is 2, the suffix 0, and index 2 is the insertion.
    while (suffix < n - prefix && suffix < m - prefix && before[n - 1 - suffix] == after[m - 1 - suffix])
        ++suffix;

    ListDiff diff = MyersDiff(before, after).run(prefix, n - suffix, m - suffix);
    ListDiff result;
    result.deletions = std::move(diff.deletions);
    result.insertions = std::move(diff.insertions);
    result.kept.reserve(prefix + diff.kept.size() + suffix);
    for (size_t k = 0; k < prefix; ++k)
        result.kept.emplace_back(int(k), int(k));
    result.kept.insert(result.kept.end(), diff.kept.begin(), diff.kept.end());
    for (size_t k = 0; k < suffix; ++k)
        result.kept.emplace_back(int(n - suffix + k), int(m - suffix + k));
    return result;
}

} // namespace tessary::db
