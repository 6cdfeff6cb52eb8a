#include "controls/FocusRing.h"
#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace tessary {

namespace {

constexpr int ringWidth = 2;

// Lies over the area's viewport, above the content, and takes no presses.
class FocusRingView : public QWidget {
public:
    explicit FocusRingView(QAbstractScrollArea* area) : QWidget(area), m_area(area), m_viewport(area->viewport())
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        area->installEventFilter(this);
        m_viewport->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Move:
            follow();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal half = ringWidth / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    void follow()
    {
        // The area's focus still moves while it is being destroyed, a scroll area no more by then:
        // the viewport is followed as the widget it is.
        if (!m_viewport)
            return;
        const QRect area = m_viewport->geometry();
        setGeometry(area);
        // Only the ring itself: showing and hiding it repaints the edge, not the whole content.
        const QRect inside = QRect(QPoint(), area.size());
        setMask(QRegion(inside).subtracted(QRegion(inside.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth))));
        setVisible(m_area->hasFocus());
        raise();
    }

    QWidget* m_area;
    QPointer<QWidget> m_viewport;
};

} // namespace

void attachFocusRing(QAbstractScrollArea* area) { new FocusRingView(area); }

} // namespace tessary
