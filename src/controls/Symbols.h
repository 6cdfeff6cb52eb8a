#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tessary {

// The bundled one-colour symbols, drawn in any colour at any size.
class Symbols {
public:
    static bool exists(const QString& name);
    // The symbol filling a square of `size` device-independent pixels; null for an unknown name
    // or an empty size.
    static QPixmap pixmap(const QString& name, qreal size, const QColor& color, qreal devicePixelRatio = 1.0);
    // Null for an unknown name.
    static QIcon icon(const QString& name, const QColor& color, qreal size = 16);
};

} // namespace tessary
