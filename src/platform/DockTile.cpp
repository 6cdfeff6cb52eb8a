#include "DockTile.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QVariantMap>

namespace tessary {

DockTile::DockTile() : m_presenter(&DockTile::presentOnDesktop) {}

void DockTile::setBadge(const QImage& badge, QPoint origin)
{
    m_badge = badge;
    m_badgeOrigin = origin;
}

void DockTile::renderInto(QImage& image) const
{
    QPainter painter(&image);
    // The icon fills the tile: copied over, it needs no clearing first.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_icon);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (hasBadge() && !m_badgeHidden && m_badgeOpacity > 0.0) {
        painter.setOpacity(m_badgeOpacity);
        painter.drawImage(m_badgeOrigin, m_badge);
    }
}

void DockTile::display()
{
    if (m_icon.isNull())
        return;
    if (m_canvas.size() != m_icon.size())
        m_canvas = QImage(m_icon.size(), QImage::Format_ARGB32_Premultiplied);
    renderInto(m_canvas);
    ++m_displayCount;
    if (m_presenter)
        m_presenter(m_canvas, isBadgeVisible());
}

void DockTile::presentOnDesktop(const QImage& tile, bool badgeVisible)
{
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(tile)));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The launcher-entry protocol of docks and task bars that ignore window icons.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/tessary"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    const QString appUri = QStringLiteral("application://") + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    signal << appUri << QVariantMap{{QStringLiteral("count"), qint64(1)}, {QStringLiteral("count-visible"), badgeVisible}};
    bus.send(signal);
}

} // namespace tessary
