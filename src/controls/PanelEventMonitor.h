#pragma once
#include <QObject>
#include <QPointF>
#include <functional>

class QWidget;

namespace tessary {

// Sees every left and right mouse press of the application before it is delivered, and the
// application going inactive, for the controllers that close their panels then. It never
// consumes an event: the press still acts where it lands.
class PanelEventMonitor : public QObject {
    Q_OBJECT
public:
    // onPress gets the top-level window of the press (null when there is none).
    PanelEventMonitor(std::function<void(QWidget* window)> onPress, std::function<void()> onResignActive,
                      QObject* parent = nullptr);
    ~PanelEventMonitor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget*)> m_onPress;
    std::function<void()> m_onResignActive;
    // One press reaches the filter once for its window and once per widget it propagates to.
    quint64 m_lastTimestamp = 0;
    QPointF m_lastPosition;
    bool m_seenPress = false;
};

} // namespace tessary
