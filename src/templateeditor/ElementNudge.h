#pragma once
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace tessary {

enum class NudgeDirection { left, right, down, up };

// Where an arrow key moves an item: 10 points of it stay inside the left and top page edges,
// its left and top edges 10 points inside the right and bottom ones. Without a paper size the
// right and down keys leave it where it is.
QPoint nudgedOrigin(QPoint origin, QSize size, NudgeDirection direction, int step, std::optional<QSizeF> paper);

} // namespace tessary
