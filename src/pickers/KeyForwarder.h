#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace tessary {

// Hands the keys typed while a picker's view is visible to its key handler before any widget
// sees them: keys of the view's window and, when that window is a picker panel (which never takes
// the focus from its opener), of the panel's parent window. Keys the handler takes are consumed;
// Escape that it leaves closes the panel; everything else goes on as usual.
class KeyForwarder : public QObject {
    Q_OBJECT
public:
    KeyForwarder(QWidget* view, std::function<bool(QKeyEvent*)> handler);
    ~KeyForwarder() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForwarding(const QWidget* receiver) const;

    QPointer<QWidget> m_view;
    std::function<bool(QKeyEvent*)> m_handler;
};

} // namespace tessary
