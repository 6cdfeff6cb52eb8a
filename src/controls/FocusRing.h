#pragma once

class QAbstractScrollArea;

namespace tessary {

// Rings the visible part of a frameless scrolling area in the highlight colour while the area
// has the keyboard focus: Tab reaches it for its arrow and page keys, and without a frame
// nothing else shows that it took the focus.
void attachFocusRing(QAbstractScrollArea* area);

} // namespace tessary
