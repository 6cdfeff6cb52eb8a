#pragma once
#include <QWidget>

class QLabel;

namespace tessary {

// The group's name and a line saying it lists nothing, drawn over the top of the sidebar's
// rows so that an empty group does not look like a blank sidebar. Clicks pass through to the
// rows beneath.
class EmptyGroupNotice : public QWidget {
    Q_OBJECT
public:
    EmptyGroupNotice(const QString& groupName, const QString& line, QWidget* parent);

    QString groupName() const;
    QString line() const;
    // Spans the area's width at its top, as tall as the wrapped texts need.
    void placeIn(const QRect& area);

private:
    QLabel* m_name;
    QLabel* m_line;
};

} // namespace tessary
