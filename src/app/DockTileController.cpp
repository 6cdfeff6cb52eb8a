#include "app/DockTileController.h"
#include "app/AppKeys.h"
#include "model/Preferences.h"
#include "model/UserDefaultsKeys.h"
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace tessary {

DockTileController::DockTileController(QObject* parent) : QObject(parent) {}

void DockTileController::setImagesForTesting(QImage icon, QImage badge)
{
    m_iconOverride = std::move(icon);
    m_badgeOverride = std::move(badge);
}

QImage DockTileController::loadImage(QLatin1StringView path, int size)
{
    QSvgRenderer renderer{QString(path)};
    if (!renderer.isValid())
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

void DockTileController::setUpDockTile()
{
    const QImage icon = m_iconOverride ? *m_iconOverride : loadImage(AppKeys::applicationIconImage, iconSize);
    if (icon.isNull())
        return;
    m_tile.setIcon(icon);
    const QImage badge = m_badgeOverride ? *m_badgeOverride : loadImage(AppKeys::badgeImage, badgeSize);
    if (!badge.isNull()) {
        // Qt's origin is the top-left corner: the badge sits in the icon's top-left corner.
        m_tile.setBadge(badge, QPoint(0, 0));
        m_tile.setBadgeHidden(true);
        NotificationCenter& center = NotificationCenter::defaultCenter();
        m_timerObservations.push_back(center.observe(QString(AppKeys::timerStartedNotification), nullptr, this,
                                                     [this](const Notification&) { setDockBadgeHidden(false); }));
        m_timerObservations.push_back(center.observe(QString(AppKeys::timerStoppedNotification), nullptr, this,
                                                     [this](const Notification&) { setDockBadgeHidden(true); }));
        m_showDockBadgePreferenceToken = UserDefaults::standard().observe(
            QString(UserDefaultsKeys::showDockBadge), this, true,
            [this](const UserDefaults::Value&, const UserDefaults::Value&) { updateDockBadgeAlpha(); });
    }
    m_tile.display();
}

void DockTileController::setDockBadgeHidden(bool hidden)
{
    m_tile.setBadgeHidden(hidden);
    m_tile.display();
}

void DockTileController::updateDockBadgeAlpha()
{
    m_tile.setBadgeOpacity(Preferences::showDockBadge() ? 1.0 : 0.0);
    m_tile.display();
}

} // namespace tessary
