#pragma once
#include <QImage>
#include <QMarginsF>
#include <QPixmap>
#include <QSize>
#include <optional>

class QPainter;

namespace tessary {

class ThumbnailTileView;

// The look of a picture thumbnail: a rounded square with a soft shadow, the picture filling it,
// or a grey person symbol without one. The symbol is made again only when the host's size or
// appearance changes; the finished tile is drawn from a pixmap kept for the current size.
class ThumbnailTile {
public:
    explicit ThumbnailTile(ThumbnailTileView& view);
    ThumbnailTile(const ThumbnailTile&) = delete;
    ThumbnailTile& operator=(const ThumbnailTile&) = delete;

    const QImage& picture() const { return m_picture; }
    // A null image shows the placeholder.
    void setPicture(const QImage& picture);

    // On every resize of the host.
    void updateLayout();
    // On every palette change of the host.
    void updateAppearance();
    void paint(QPainter& painter);
    // The outline of the tile in the highlight colour, for a host with the keyboard focus.
    void paintFocusRing(QPainter& painter) const;

    qreal cornerRadius() const { return m_cornerRadius; }
    // The host size for which the placeholder was last made; none while a picture shows.
    std::optional<QSize> placeholderTileSize() const { return m_placeholderTileSize; }
    // How many placeholder symbols were made so far.
    int placeholderRenders() const { return m_placeholderRenders; }

    static qreal cornerRadius(qreal width) { return width * 0.2237; }
    static qreal placeholderSymbolSize(qreal height);
    // The symbol is configured at this size, the glyph then fills about the symbol size.
    static qreal placeholderPointSize(qreal symbolSize) { return symbolSize / 0.88; }
    static QColor backgroundColor(bool dark);
    static QColor placeholderColor(bool dark);
    // Room inside the host for the shadow, which falls a point below the tile.
    static QMarginsF shadowMargins() { return {1.5, 0.5, 1.5, 2.5}; }
    static constexpr qreal shadowOpacity = 0.25;
    static constexpr qreal shadowRadius = 1.5;
    static constexpr qreal shadowOffset = 1.0;

private:
    void refreshPicture();
    bool isDark() const;
    QPixmap renderTile(const QSize& size, qreal ratio, bool dark) const;

    ThumbnailTileView& m_view;
    QImage m_picture;
    std::optional<QSize> m_placeholderTileSize;
    qreal m_cornerRadius = 0;
    int m_placeholderRenders = 0;

    struct Cache {
        QSize size;
        qreal ratio = 0;
        bool dark = false;
        qint64 pictureKey = 0;
        qint64 imageKey = 0;
        QPixmap pixmap;
    };
    Cache m_cache;
};

} // namespace tessary
