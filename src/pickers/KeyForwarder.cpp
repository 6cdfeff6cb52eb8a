#include "KeyForwarder.h"
#include "PickerPanel.h"
#include <QApplication>
#include <QKeyEvent>

namespace tessary {

KeyForwarder::KeyForwarder(QWidget* view, std::function<bool(QKeyEvent*)> handler)
    : QObject(view)
    , m_view(view)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyForwarder::~KeyForwarder()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyForwarder::isForwarding(const QWidget* receiver) const
{
    if (!m_view || !m_view->isVisible() || !receiver)
        return false;
    const QWidget* own = m_view->window();
    const QWidget* target = receiver->window();
    if (target == own)
        return true;
    const auto* panel = qobject_cast<const PickerPanel*>(own);
    return panel && panel->isShown() && target == panel->parentWidget();
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType() || !isForwarding(static_cast<QWidget*>(watched)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Command keys keep their shortcuts; plain keys belong to the picker while it is up.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (m_handler && m_handler(key))
        return true;
    if (key->key() == Qt::Key_Escape) {
        if (auto* panel = qobject_cast<PickerPanel*>(m_view->window())) {
            panel->cancelOperation();
            return true;
        }
    }
    return false;
}

} // namespace tessary
