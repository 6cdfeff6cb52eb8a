#pragma once
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tessary {

// A cell of a grouped table that may carry a disclosure triangle, turned a quarter for an
// expanded row.
class GroupTableCellView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setDisclosureTriangleView(QWidget* view) { m_disclosureTriangleView = view; }
    QWidget* disclosureTriangleView() const { return m_disclosureTriangleView; }
    // Degrees the triangle is turned clockwise: 90 for an expanded row, 0 otherwise.
    qreal disclosureRotation() const { return m_rotation; }
    void setDisclosureRotation(qreal degrees, bool animated);

private:
    QPointer<QWidget> m_disclosureTriangleView;
    QPointer<QVariantAnimation> m_animation;
    qreal m_rotation = 0;
};

} // namespace tessary
