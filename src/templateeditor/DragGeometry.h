#pragma once
#include "templateeditor/SnapEdges.h"
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <utility>

namespace tessary {

// Where the snap guides stand after a pointer event; none hides a guide.
struct GuidePositions {
    std::optional<int64_t> vertical;
    std::optional<int64_t> horizontal;
};

// The rectangle a pointer event gives a dragged item, and the guides that caught it.
struct DragStep {
    QRectF frame;
    GuidePositions guides;
};

// The arithmetic of moving and resizing a layout item with the pointer, in page points.
class DragGeometry {
public:
    // A move from the press at p0 to p of the item whose frame was f0: kept on the page (10 points
    // of it inside the left and top edges, its left and top edges 10 points inside the others),
    // then snapped by whichever of its edges and centre line is nearest to a guide.
    static DragStep moved(const QRect& f0, QPointF p0, QPointF p, QSizeF page, const SnapEdges& edges, bool snapping);

    // The corner that stays put while the handle is dragged; none for the line handles.
    static std::optional<QPointF> anchor(const QRect& frame, int handle);

    // A corner drag to p (already kept within the page) with the anchor a fixed.
    static DragStep resizedFreely(QPointF a, QPointF p, const SnapEdges& edges, bool snapping);
    // The same keeping the proportions of f0 and never larger than the picture's natural size
    // (when known). Only for frames of both sides non-zero and natural sizes of both sides positive.
    static DragStep resizedInProportion(const QRect& f0, int handle, QPointF a, QPointF p,
                                        std::optional<QSizeF> naturalSize, const SnapEdges& edges, bool snapping);
    // Whether an own picture of that frame and natural size can keep its proportions.
    static bool canKeepProportions(const QRect& f0, std::optional<QSizeF> naturalSize);

    // The line-items item's header and footer spaces at a new height: scaled down together when
    // the item gets lower than both, else as they were when the drag began.
    static std::pair<int64_t, int64_t> scaledSpaces(int64_t header0, int64_t footer0, double height);
    // The spaces given by dragging the header or footer line to pointer height py.
    static int64_t headerHeightForLine(int64_t y, int64_t h, int64_t footerHeight, double py);
    static int64_t footerHeightForLine(int64_t y, int64_t h, int64_t headerHeight, double py);

    // Both sides raised to at least 1 point.
    static QRectF atLeastOnePoint(QRectF rect);
};

} // namespace tessary
