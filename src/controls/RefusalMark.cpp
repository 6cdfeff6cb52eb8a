#include "RefusalMark.h"
#include "Appearance.h"
#include "ViewHelpers.h"
#include "platform/MainQueue.h"
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace tessary {

RefusalMark::RefusalMark(QLineEdit* field, const QString& reason)
    : QWidget(field)
    , m_field(field)
    , m_reason(reason)
    , m_previousToolTip(field->toolTip())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(field->rect());
    // A layout keeps the outline on the field as it resizes; an event filter would be called by
    // the very event delivery that may be marking the field.
    static const QString layoutName = QStringLiteral("refusalMarkLayout");
    if (!field->layout()) {
        auto* layout = new QVBoxLayout(field);
        layout->setObjectName(layoutName);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (field->layout()->objectName() == layoutName)
        field->layout()->addWidget(this);
    field->setToolTip(ViewHelpers::plainToolTip(reason));
    // Typing again takes the mark away; the text it complains of is gone.
    connect(field, &QLineEdit::textEdited, this, [field] { clear(field); });
}

void RefusalMark::show(QLineEdit* field, const QString& reason)
{
    if (!field)
        return;
    clear(field);
    auto* mark = new RefusalMark(field, reason);
    mark->QWidget::show();
    mark->raise();
    // Once the focus has moved on: a field is refused as it loses the focus, and a tooltip shown
    // then is hidden again as the next field takes it.
    MainQueue::async([mark] { mark->popUpReason(); }, mark);
}

void RefusalMark::popUpReason()
{
    if (!m_field || of(m_field) != this || !m_field->isVisible())
        return;
    // A click that took the focus away would hide the tooltip as its button comes up.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        qApp->installEventFilter(this);
        return;
    }
    QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())), ViewHelpers::plainToolTip(m_reason), m_field);
}

bool RefusalMark::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton) {
        qApp->removeEventFilter(this);
        MainQueue::async([this] { popUpReason(); }, this);
    }
    return QWidget::eventFilter(watched, event);
}

void RefusalMark::clear(QLineEdit* field)
{
    RefusalMark* mark = of(field);
    if (!mark)
        return;
    field->setToolTip(mark->m_previousToolTip);
    if (QToolTip::isVisible() && QToolTip::text() == ViewHelpers::plainToolTip(mark->m_reason))
        QToolTip::hideText();
    // Cleared from its own signal handler, too: it goes away later, but is no mark from now on.
    mark->hide();
    mark->setParent(nullptr);
    mark->deleteLater();
}

RefusalMark* RefusalMark::of(const QLineEdit* field)
{
    return field ? field->findChild<RefusalMark*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QColor RefusalMark::outlineColor(bool dark) { return dark ? QColor(0xff, 0x6b, 0x61) : QColor(0xc4, 0x1e, 0x27); }

void RefusalMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outlineColor(Appearance::isDark(palette())), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}


} // namespace tessary
