#pragma once
#include "platform/DockTile.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QImage>
#include <QObject>
#include <functional>
#include <vector>

namespace tessary {

// Badges the application icon while a timer runs and the "showDockBadge" preference is on.
class DockTileController : public QObject {
    Q_OBJECT
public:
    // Sizes in device-independent pixels of the icon and badge drawn from our resources.
    static constexpr int iconSize = 128;
    static constexpr int badgeSize = 48;

    explicit DockTileController(QObject* parent = nullptr);

    // Tests: other pictures in place of the resources (a null image: none).
    void setImagesForTesting(QImage icon, QImage badge);

    // Once: builds the tile and, with a badge, follows the timer and the preference.
    void setUpDockTile();
    void setDockBadgeHidden(bool hidden);
    void updateDockBadgeAlpha();

    DockTile& tile() { return m_tile; }

private:
    static QImage loadImage(QLatin1StringView path, int size);

    DockTile m_tile;
    std::optional<QImage> m_iconOverride;
    std::optional<QImage> m_badgeOverride;
    std::vector<NotificationCenter::Observation> m_timerObservations;
    UserDefaults::Observation m_showDockBadgePreferenceToken;
};

} // namespace tessary
