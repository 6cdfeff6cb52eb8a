/*
 * Works out the frame of a layout item while the pointer drags it, and the guides that caught it.
 * Nothing is kept between calls: each step starts again from the frame, press point or anchor it
 * is given. A corner drag takes its fixed corner from anchor() and then goes through one of the
 * two resize methods; the proportional one divides by the frame's sides, so canKeepProportions()
 * has to hold first. Guides are looked up in SnapEdges by whole coordinates, and both resizes end
 * in atLeastOnePoint().
 */
#include "templateeditor/DragGeometry.h"
#include "invoicerender/SelectionOverlay.h"
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
// How much of an item stays on the page when it is dragged off an edge.
constexpr double keptOnPage = 10;

// The cast drops the fraction towards zero: 12.9 gives 12 and -0.5 gives 0.
int64_t truncated(double value)
{
    return static_cast<int64_t>(value);
}

// Snaps origin by whichever of the leading edge, the centre line and the trailing edge is
// nearest to a guide; none moves when that nearest distance is 0 or shared by two of them.
std::optional<int64_t> snapAxis(double& origin, double length, const std::optional<SnapEdges::Positions>& positions)
{
    // The order matters: index 0, 1 or 2 decides below how the origin is worked back from the
    // guide.
    const double edges[3] = {origin, origin + length / 2, origin + length};
    int best = -1;
    int64_t bestGuide = SnapEdges::none;
    double bestDistance = 0;
    bool tie = false;
    for (int i = 0; i < 3; ++i) {
        const int64_t guide = SnapEdges::snapCoordinate(truncated(edges[i]), positions);
        if (guide == SnapEdges::none)
            continue;
        // The distance is taken from the exact edge, not the truncated one used for the lookup, so
        // fractions still decide which edge is nearest.
        const double distance = std::abs(edges[i] - static_cast<double>(guide));
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestGuide = guide;
            bestDistance = distance;
            // A strictly nearer edge cancels an earlier tie: distances 3, 3 and 1 snap the
            // trailing edge.
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    if (best < 0 || bestDistance == 0 || tie)
        return std::nullopt;
    const auto g = static_cast<double>(bestGuide);
    // Puts the chosen edge on the guide: with length 50 and guide 200 the origin becomes 200, 175
    // or 150.
    origin = best == 0 ? g : best == 1 ? g - length / 2 : g - length;
    return bestGuide;
}

bool isLeftHandle(int handle)
{
    return handle == SelectionOverlay::topLeft || handle == SelectionOverlay::bottomLeft;
}

bool isTopHandle(int handle)
{
    return handle == SelectionOverlay::topLeft || handle == SelectionOverlay::topRight;
}

// The frame grows away from the fixed corner a, towards the handle. With a at (100, 100) and a
// size of 40 by 30, the top left handle gives (60, 70) and the bottom right one (100, 100).
QPointF originFromAnchor(int handle, QPointF a, double W, double H)
{
    return QPointF(isLeftHandle(handle) ? a.x() - W : a.x(), isTopHandle(handle) ? a.y() - H : a.y());
}
} // namespace

DragStep DragGeometry::moved(const QRect& f0, QPointF p0, QPointF p, QSizeF page, const SnapEdges& edges, bool snapping)
{
    const double w = f0.width();
    const double h = f0.height();
    double x = f0.x() + (p.x() - p0.x());
    double y = f0.y() + (p.y() - p0.y());
    // An item 80 wide on a page 600 wide keeps x between -70 and 590. The limits come before
    // snapping, so guides are sought from the limited position.
    if (x < keptOnPage - w)
        x = keptOnPage - w;
    if (x > page.width() - keptOnPage)
        x = page.width() - keptOnPage;
    if (y < keptOnPage - h)
        y = keptOnPage - h;
    if (y > page.height() - keptOnPage)
        y = page.height() - keptOnPage;
    GuidePositions guides;
    // The axes snap independently, so one can catch a guide while the other follows the pointer.
    if (snapping) {
        guides.vertical = snapAxis(x, w, edges.verticalEdges());
        guides.horizontal = snapAxis(y, h, edges.horizontalEdges());
    }
    return {QRectF(x, y, w, h), guides};
}

std::optional<QPointF> DragGeometry::anchor(const QRect& frame, int handle)
{
    const double minX = frame.x();
    const double minY = frame.y();
    // Added up from the width because QRect::right() is one less than this.
    const double maxX = minX + frame.width();
    const double maxY = minY + frame.height();
    switch (handle) {
    case SelectionOverlay::topLeft:
        return QPointF(maxX, maxY);
    case SelectionOverlay::topRight:
        return QPointF(minX, maxY);
    case SelectionOverlay::bottomLeft:
        return QPointF(maxX, minY);
    case SelectionOverlay::bottomRight:
        return QPointF(minX, minY);
    default:
        return std::nullopt;
    }
}

// Snaps the pointer, then spans the rectangle between it and a. The minimum and absolute values
// keep the sides from going negative when the pointer crosses the anchor: a (100, 100) and p (60,
// 130) give x 60, y 100, 40 by 30.
DragStep DragGeometry::resizedFreely(QPointF a, QPointF p, const SnapEdges& edges, bool snapping)
{
    GuidePositions guides;
    if (snapping) {
        const QPointF snapped = edges.snapPoint(p);
        if (snapped.x() != SnapEdges::none) {
            p.setX(snapped.x());
            guides.vertical = truncated(snapped.x());
        }
        if (snapped.y() != SnapEdges::none) {
            p.setY(snapped.y());
            guides.horizontal = truncated(snapped.y());
        }
    }
    const QRectF r(std::min(p.x(), a.x()), std::min(p.y(), a.y()), std::abs(a.x() - p.x()), std::abs(a.y() - p.y()));
    return {atLeastOnePoint(r), guides};
}

bool DragGeometry::canKeepProportions(const QRect& f0, std::optional<QSizeF> naturalSize)
{
    if (f0.width() <= 0 || f0.height() <= 0)
        return false;
    // An unknown natural size sets no limit, so the frame's own sides are enough.
    if (!naturalSize)
        return true;
    const double sw = naturalSize->width();
    const double sh = naturalSize->height();
    return std::isfinite(sw) && std::isfinite(sh) && sw > 0 && sh > 0;
}

DragStep DragGeometry::resizedInProportion(const QRect& f0, int handle, QPointF a, QPointF p,
                                           std::optional<QSizeF> naturalSize, const SnapEdges& edges, bool snapping)
{
    const double dx = std::abs(a.x() - p.x());
    const double dy = std::abs(a.y() - p.y());
    const double w0 = f0.width();
    const double h0 = f0.height();
    double W = 0;
    double H = 0;
    // Compares dx / w0 with dy / h0 without dividing; the side pulled further in relation to its
    // length leads. For a frame of 200 by 100, dx 100 and dy 40 compare 10000 with 8000, giving
    // 100 by 50.
    if (h0 * dx > w0 * dy) {
        W = dx;
        H = std::round(dx / w0 * h0);
    } else {
        H = dy;
        W = std::round(dy / h0 * w0);
    }
    if (naturalSize) {
        const double sw = naturalSize->width();
        const double sh = naturalSize->height();
        // W1 by H1 has the picture's proportions and is no larger than its natural size. The
        // result takes those proportions: 100 by 40 with a natural size of 200 by 100 has H1 50,
        // so it becomes 80 by 40.
        const double W1 = std::min(W, sw);
        const double H1 = W < sw ? W / sw * sh : sh;
        if (H < H1) {
            W = W1 * H / H1;
        } else {
            W = W1;
            H = H1;
        }
    }
    QPointF origin = originFromAnchor(handle, a, W, H);
    GuidePositions guides;
    // A side of no length has no proportion to keep, so it snaps nothing.
    if (snapping && W > 0 && H > 0) {
        const bool left = isLeftHandle(handle);
        const bool top = isTopHandle(handle);
        const double minX = origin.x();
        const double minY = origin.y();
        const int64_t gx = SnapEdges::snapCoordinate(truncated(left ? minX : minX + W), edges.verticalEdges());
        const int64_t gy = SnapEdges::snapCoordinate(truncated(top ? minY : minY + H), edges.horizontalEdges());
        // The width the frame would have with its dragged side on the guide and the anchor still
        // fixed: minX 60, W 40 and a guide at 55 give 45. It means nothing when gx is none, hence
        // the test in hasX.
        const double Wx = left ? W + (minX - static_cast<double>(gx)) : static_cast<double>(gx) - minX;
        const double Hy = top ? H + (minY - static_cast<double>(gy)) : static_cast<double>(gy) - minY;
        // A width of zero or less means the guide lies at or beyond the anchor, so it is passed
        // over.
        const bool hasX = gx != SnapEdges::none && Wx > 0;
        const bool hasY = gy != SnapEdges::none && Hy > 0;
        const double dX = std::abs(W - Wx);
        const double dY = std::abs(H - Hy);
        // The smaller change wins and the other side follows in proportion, so at most one guide
        // shows; equal changes snap neither.
        if (hasX && (!hasY || dY > dX)) {
            // H has to be computed before W is overwritten: 40 by 20 with Wx 45 becomes 45 by
            // 22.5.
            H = H / W * Wx;
            W = Wx;
            origin = originFromAnchor(handle, a, W, H);
            guides.vertical = gx;
        } else if (hasY && (!hasX || dX > dY)) {
            W = W / H * Hy;
            H = Hy;
            origin = originFromAnchor(handle, a, W, H);
            guides.horizontal = gy;
        }
    }
    return {atLeastOnePoint(QRectF(origin, QSizeF(W, H))), guides};
}

// Spaces of 60 and 40 at height 50 become 30 and 20; at height 100 or more they come back
// unchanged.
std::pair<int64_t, int64_t> DragGeometry::scaledSpaces(int64_t header0, int64_t footer0, double height)
{
    const auto s = static_cast<double>(header0 + footer0);
    if (s > height)
        return {static_cast<int64_t>(std::round(height * static_cast<double>(header0) / s)),
                static_cast<int64_t>(std::round(height * static_cast<double>(footer0) / s))};
    return {header0, footer0};
}

// The line stays between the item's top and the footer space. With y 100, h 200 and a footer of
// 50, py 270 is held at 250 and gives 150, while py 90 gives 0.
int64_t DragGeometry::headerHeightForLine(int64_t y, int64_t h, int64_t footerHeight, double py)
{
    double v = py;
    if (py < static_cast<double>(y))
        v = static_cast<double>(y);
    else if (py > static_cast<double>(y + h - footerHeight))
        v = static_cast<double>(y + h - footerHeight);
    return truncated(v) - y;
}

// Measured up from the item's bottom and stopped by the header space: with y 100, h 200 and a
// header of 30, py 120 is held at 130 and gives 170.
int64_t DragGeometry::footerHeightForLine(int64_t y, int64_t h, int64_t headerHeight, double py)
{
    double v = py;
    if (py > static_cast<double>(y + h))
        v = static_cast<double>(y + h);
    else if (py < static_cast<double>(y + headerHeight))
        v = static_cast<double>(y + headerHeight);
    return (y + h) - truncated(v);
}

// The top left corner stays put; only the right and bottom sides move.
QRectF DragGeometry::atLeastOnePoint(QRectF rect)
{
    rect.setWidth(std::max(rect.width(), 1.0));
    rect.setHeight(std::max(rect.height(), 1.0));
    return rect;
}

} // namespace tessary
