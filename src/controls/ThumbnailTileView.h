#pragma once
#include <QPixmap>

class QWidget;

namespace tessary {

// A widget that hosts a thumbnail tile and shows the tile's image (the placeholder symbol) over it.
class ThumbnailTileView {
public:
    virtual ~ThumbnailTileView() = default;
    virtual QWidget* tileHost() = 0;
    virtual QPixmap tileImage() const = 0;
    virtual void setTileImage(const QPixmap& image) = 0;
};

} // namespace tessary
