#include "app/BackgroundShadeView.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include <QEvent>
#include <QPainter>

namespace tessary {

BackgroundShadeView::BackgroundShadeView(QWidget* parent) : QWidget(parent)
{
    // It has no children, so passing presses through hides nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void BackgroundShadeView::install(QWidget* view)
{
    setParent(view);
    setGeometry(view->rect());
    lower();
    show();
    view->installEventFilter(this);
}

bool BackgroundShadeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void BackgroundShadeView::paintEvent(QPaintEvent*)
{
    const QColor shade = AppColors::backgroundShade(Appearance::isDark(palette()));
    if (shade.alpha() == 0)
        return;
    QPainter(this).fillRect(rect(), shade);
}

} // namespace tessary
