#include "PanelPlacement.h"
#include "controls/Panel.h"
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace tessary::PanelPlacement {

void presentCentred(Panel& panel, QWidget* opener, QPointF windowPoint)
{
    QWidget* window = opener ? opener->window() : nullptr;
    panel.setOpener(window);
    panel.adjustSize();
    const QPointF global = window ? QPointF(window->mapToGlobal(windowPoint)) : windowPoint;
    const QPoint topLeft(static_cast<int>(std::lround(global.x() - panel.width() * 0.5)),
                         static_cast<int>(std::lround(global.y() - panel.height() * 0.5)));
    panel.present(topLeft);
}

void setContent(Panel& panel, QWidget* view)
{
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

void endEditing(QWidget* window)
{
    QWidget* focus = window ? window->window()->focusWidget() : nullptr;
    if (focus && (focus->inherits("QLineEdit") || focus->inherits("QAbstractSpinBox")
                  || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit")))
        focus->clearFocus();
}

} // namespace tessary::PanelPlacement
