#include "controls/FocusRing.h"
#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace tessary {

namespace {

// Lies over the area's viewport, above the content, and takes no presses.
class FocusRingView : public QWidget {
public:
    explicit FocusRingView(QAbstractScrollArea* area) : QWidget(area), m_area(area)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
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
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    void follow()
    {
        setGeometry(m_area->viewport()->geometry());
        setVisible(m_area->hasFocus());
        raise();
    }

    QAbstractScrollArea* m_area;
};

} // namespace

void attachFocusRing(QAbstractScrollArea* area) { new FocusRingView(area); }

} // namespace tessary
