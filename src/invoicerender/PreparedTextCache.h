#pragma once
#include "model/AttributedText.h"
#include <QRectF>
#include <QString>
#include <map>
#include <memory>

class QPainter;
class QTextDocument;

namespace tessary {

class TextBox;

// The layout items' texts laid out for drawing, kept between paints under each item's id:
// laying a text out costs far more than drawing it. An entry serves only the very text,
// attributes and frame size it was laid out for; any other is laid out afresh.
class PreparedTextCache {
public:
    PreparedTextCache();
    ~PreparedTextCache();
    PreparedTextCache(const PreparedTextCache&) = delete;
    PreparedTextCache& operator=(const PreparedTextCache&) = delete;

    // Plain text through a text box; tokens shown as capsules through the rich-text layout.
    void draw(QPainter& painter, const QString& elementID, const AttributedText& text, const QRectF& frame);
    void clear();

private:
    struct Entry;
    std::map<QString, std::unique_ptr<Entry>> m_entries;
};

} // namespace tessary
