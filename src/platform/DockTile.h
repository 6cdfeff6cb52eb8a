#pragma once
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>

namespace tessary {

// The application's icon as the task bar and window list show it: the icon with a badge drawn
// over it at the badge's origin (Qt's top-left) while the badge is not hidden, at its opacity.
class DockTile {
public:
    // Receives every rendered tile; by default it becomes the application's window icon.
    using Presenter = std::function<void(const QImage& tile, bool badgeVisible)>;

    DockTile();

    void setIcon(const QImage& icon) { m_icon = icon; }
    const QImage& icon() const { return m_icon; }
    void setBadge(const QImage& badge, QPoint origin);
    bool hasBadge() const { return !m_badge.isNull(); }
    QPoint badgeOrigin() const { return m_badgeOrigin; }
    QSize badgeSize() const { return m_badge.size(); }

    void setBadgeHidden(bool hidden) { m_badgeHidden = hidden; }
    bool isBadgeHidden() const { return m_badgeHidden; }
    void setBadgeOpacity(double opacity) { m_badgeOpacity = opacity; }
    double badgeOpacity() const { return m_badgeOpacity; }
    bool isBadgeVisible() const { return hasBadge() && !m_badgeHidden && m_badgeOpacity >= 1.0; }

    // Draws the tile into image, which must have the icon's size.
    void renderInto(QImage& image) const;
    // Renders the tile and hands it to the presenter.
    void display();
    int displayCount() const { return m_displayCount; }

    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    // Sets the window icon and, with a session bus, tells the launcher whether to show its badge.
    static void presentOnDesktop(const QImage& tile, bool badgeVisible);

private:
    QImage m_icon;
    QImage m_badge;
    QImage m_canvas;
    QPoint m_badgeOrigin;
    bool m_badgeHidden = true;
    double m_badgeOpacity = 1.0;
    int m_displayCount = 0;
    Presenter m_presenter;
};

} // namespace tessary
