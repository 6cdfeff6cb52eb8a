#include "controls/Appearance.h"
#include "controls/ThumbnailButton.h"
#include "controls/ThumbnailImageView.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

void resizeShown(QWidget& widget, QSize size)
{
    widget.resize(size);
    QResizeEvent event(size, size);
    QApplication::sendEvent(&widget, &event); // hidden widgets get theirs only when shown
}

struct PaletteScope {
    QPalette original = QApplication::palette();
    void set(bool dark)
    {
        QApplication::setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        QApplication::processEvents();
    }
    ~PaletteScope()
    {
        QApplication::setPalette(original);
        QApplication::processEvents();
    }
};

} // namespace

TEST(ThumbnailTile, GeometryFollowsTheHostSize)
{
    struct Case {
        QSize size;
        qreal symbol;
        qreal radius;
    };
    const Case cases[] = {
        {{20, 20}, 16.0, 4.474},  // 0.6 x 20 = 12 is raised to 16
        {{40, 40}, 24.0, 8.948},
        {{50, 50}, 30.0, 11.185},
        {{50, 26}, 16.0, 11.185}, // the radius follows the width, the symbol the height
    };
    for (const Case& c : cases) {
        ThumbnailImageView view;
        resizeShown(view, c.size);
        MainQueue::drain();
        EXPECT_NEAR(view.tile().cornerRadius(), c.radius, 1e-9) << c.size.width();
        EXPECT_DOUBLE_EQ(ThumbnailTile::placeholderSymbolSize(c.size.height()), c.symbol);
        EXPECT_EQ(view.tile().placeholderTileSize(), c.size);
        const QSizeF image = view.tileImage().deviceIndependentSize();
        EXPECT_NEAR(image.height(), std::ceil(ThumbnailTile::placeholderPointSize(c.symbol)), 1.0);
    }
}

TEST(ThumbnailTile, PlaceholderIsMadeOncePerSize)
{
    ThumbnailButton button;
    resizeShown(button, {40, 40});
    EXPECT_EQ(button.tile().placeholderTileSize(), QSize(40, 40));
    MainQueue::drain();
    const int settled = button.tile().placeholderRenders();

    resizeShown(button, {40, 40});
    resizeShown(button, {40, 40});
    MainQueue::drain();
    EXPECT_EQ(button.tile().placeholderRenders(), settled);

    resizeShown(button, {60, 60});
    EXPECT_EQ(button.tile().placeholderRenders(), settled); // deferred to the next turn
    MainQueue::drain();
    EXPECT_EQ(button.tile().placeholderRenders(), settled + 1);
    EXPECT_EQ(button.tile().placeholderTileSize(), QSize(60, 60));
    EXPECT_EQ(button.tileImage().deviceIndependentSize().toSize(), QSize(41, 41)); // 36 / 0.88, whole pixels

    // Painting never makes a placeholder.
    for (int i = 0; i < 3; ++i)
        button.grab();
    EXPECT_EQ(button.tile().placeholderRenders(), settled + 1);
}

TEST(ThumbnailTile, PictureReplacesThePlaceholderAndBack)
{
    ThumbnailImageView view;
    resizeShown(view, {40, 40});
    MainQueue::drain();
    ASSERT_FALSE(view.tileImage().isNull());

    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view.tile().setPicture(picture);
    EXPECT_TRUE(view.tileImage().isNull());
    EXPECT_FALSE(view.tile().placeholderTileSize());
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 18), QColor(Qt::red)); // the picture fills the tile

    resizeShown(view, {30, 30});
    view.tile().setPicture({});
    EXPECT_FALSE(view.tileImage().isNull());
    EXPECT_EQ(view.tile().placeholderTileSize(), QSize(30, 30));
}

TEST(ThumbnailTile, FollowsTheAppearance)
{
    PaletteScope palette;
    ThumbnailImageView view;
    resizeShown(view, {48, 48});
    MainQueue::drain();
    view.show();
    for (bool dark : {false, true}) {
        palette.set(dark);
        const QImage image = view.grab().toImage();
        image.save(QStringLiteral("/tmp/tessary-thumbnail-%1.png").arg(dark ? "dark" : "light"));
        // A corner of the tile, off the symbol: the tile background over the window.
        const QColor corner = image.pixelColor(10, 40);
        if (dark)
            EXPECT_LT(corner.lightness(), 128);
        else
            EXPECT_EQ(corner, QColor(Qt::white));
        const QImage symbol = view.tileImage().toImage();
        const QColor ink = symbol.pixelColor(symbol.width() / 2, symbol.height() * 3 / 10); // the head
        EXPECT_NEAR(ink.alphaF(), dark ? 0.21 : 0.2, 0.01);
        EXPECT_EQ(ink.red(), dark ? 255 : 0);
    }
}

TEST(ThumbnailButton, ShowsWhenItHasTheKeyboardFocus)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* button = new ThumbnailButton(&window);
    button->setGeometry(40, 0, 48, 48);
    window.resize(100, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    MainQueue::drain();
    const QColor highlight = button->palette().color(QPalette::Highlight);
    // The middle of the tile's left edge, where the ring runs.
    const auto edge = [&] { return button->grab().toImage().pixelColor(2, 24); };

    before->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edge(), highlight);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(edge(), highlight);
}
