#pragma once
#include <QFont>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;

namespace tessary {

// One text of a cell, laid out once and drawn again until its text, font or box width changes:
// shaping the texts of every row on each paint is most of what painting a long outline costs.
class CellText {
public:
    // Single line, vertically centred in rect and elided at the right when too wide, so that
    // no text runs into its neighbour's column.
    void draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text);

private:
    QString m_text;
    QFont m_font;
    int m_width = -1;
    QStaticText m_laidOut;
};

} // namespace tessary
