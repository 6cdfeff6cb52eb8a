/*
 * Implements the tray interface on QSystemTrayIcon. Images, tooltips and visibility go straight to
 * the icon, and its activations come back as a screen point to the one handler set.
 */
#include "timer/StatusItemTray.h"
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tessary {

namespace {

class SystemStatusItemTray final : public StatusItemTray {
public:
    SystemStatusItemTray()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            // A context request, usually the right button, is left out; other activations count as
            // clicks.
            if (reason != QSystemTrayIcon::Context && m_clickHandler) {
                // Some desktops report no geometry for the icon, so the cursor stands in for its
                // bottom left corner.
                const QRect geometry = m_icon.geometry();
                m_clickHandler(geometry.isValid() ? geometry.bottomLeft() : QCursor::pos());
            }
        });
    }

    // Trays show square icons; the time goes into the tooltip.
    QSize buttonSize() const override { return QSize(22, 22); }
    void setImage(const QImage& image) override { m_icon.setIcon(QIcon(QPixmap::fromImage(image))); }
    void setToolTip(const QString& text) override { m_icon.setToolTip(text); }
    void setVisible(bool visible) override { m_icon.setVisible(visible); }
    void setClickHandler(std::function<void(QPoint)> handler) override { m_clickHandler = std::move(handler); }

private:
    QSystemTrayIcon m_icon;
    std::function<void(QPoint)> m_clickHandler;
};

} // namespace

std::unique_ptr<StatusItemTray> StatusItemTray::system()
{
    // Asked at each call, so a caller that got null can try again later.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<SystemStatusItemTray>();
}

} // namespace tessary
