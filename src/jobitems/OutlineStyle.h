#pragma once
#include "platform/Date.h"
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QPalette;
class QRect;

namespace tessary {

// Colours, symbols and texts the outline's rows share.
class OutlineStyle {
public:
    // The outline's named colours in the light or dark look.
    static QColor namedColor(QLatin1StringView name, bool dark);
    // The colour bar of a job item by its task-type index (0 to 5).
    static QColor taskTypeColor(int taskTypeIndex);
    // Backgrounds of the rows: sections are black at alpha 0.2 over the view's base.
    static QColor sectionRowColor() { return QColor(0, 0, 0, 51); }
    static QColor jobItemRowColor(int childIndex, bool dark);
    static QColor selectionColor(bool emphasized, bool dark);

    // One of the bundled symbols ("play.fill", the disclosure images) at this size in points,
    // tinted with the colour.
    static QPixmap symbol(QLatin1StringView name, int size, const QColor& tint, qreal devicePixelRatio);
    static void drawSymbol(QPainter* painter, QLatin1StringView name, const QRect& rect, const QColor& tint);
    // The style's check box, drawn once per state, size and palette and then reused.
    static void drawCheckBox(QPainter* painter, const QRect& rect, bool on, const QPalette& palette);

    static QString shortDate(Date date);
    static QString shortDateTime(Date date);
    static QFont durationFont(const QFont& base);
};

} // namespace tessary
