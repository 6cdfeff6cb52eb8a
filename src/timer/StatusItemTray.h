#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace tessary {

// The desktop's tray entry of the menu-bar item, behind an interface so the controller's logic
// runs without a tray.
class StatusItemTray {
public:
    virtual ~StatusItemTray() = default;

    // The size the item's image is drawn at.
    virtual QSize buttonSize() const = 0;
    virtual void setImage(const QImage& image) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setVisible(bool visible) = 0;
    // Called with the screen point of a click (the cursor when the tray gives none).
    virtual void setClickHandler(std::function<void(QPoint)> handler) = 0;

    // A tray icon of the running desktop; null while the desktop has no tray.
    static std::unique_ptr<StatusItemTray> system();
};

} // namespace tessary
