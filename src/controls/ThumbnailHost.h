#pragma once
#include "ThumbnailTile.h"
#include "ThumbnailTileView.h"
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <memory>

namespace tessary {

// A widget of class Base that leaves all its drawing to a thumbnail tile, made on first use.
template <class Base> class ThumbnailHost : public Base, public ThumbnailTileView {
public:
    explicit ThumbnailHost(QWidget* parent)
        : Base(parent)
    {
        tile();
    }

    ThumbnailTile& tile()
    {
        if (!m_tile)
            m_tile = std::make_unique<ThumbnailTile>(*this);
        return *m_tile;
    }

    QWidget* tileHost() override { return this; }
    QPixmap tileImage() const override { return m_image; }
    void setTileImage(const QPixmap& image) override
    {
        m_image = image;
        this->update();
    }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        tile().paint(painter);
        if (this->hasFocus())
            tile().paintFocusRing(painter);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        Base::resizeEvent(event);
        tile().updateLayout();
    }
    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            tile().updateAppearance();
    }

private:
    std::unique_ptr<ThumbnailTile> m_tile;
    QPixmap m_image;
};

} // namespace tessary
