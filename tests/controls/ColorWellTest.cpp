/*
 * Checks that a colour well takes a colour from its dialog only on accept, and that its painting
 * matches a plain reference drawing pixel for pixel. A click opens the dialog with the well's
 * colour; accepting sets the colour and emits colorChosen, while rejecting or calling setColor()
 * emits nothing. The reference subclass overrides only the painting, so both wells share size,
 * colour and enabled state.
 */
#include "controls/ColorWell.h"
#include <QColorDialog>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

QColor centre(ColorWell& well)
{
    return well.grab().toImage().pixelColor(well.width() / 2, well.height() / 2);
}

} // namespace

TEST(ColorWell, AChosenColourIsTakenOverOnlyWhenTheDialogIsAccepted)
{
    QWidget window;
    auto* well = new ColorWell(&window);
    well->setColor(Qt::blue);
    window.show();
    QSignalSpy chosen(well, &ColorWell::colorChosen);

    // Cancelled: the well keeps its colour and reports nothing.
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_NE(well->dialog(), nullptr);
    // Changing the colour inside the dialog is only a preview, and the well must not pick it up.
    well->dialog()->setCurrentColor(Qt::red);
    well->dialog()->reject();
    EXPECT_EQ(well->color(), QColor(Qt::blue));
    EXPECT_EQ(chosen.count(), 0);
    // No event loop runs here, so the deferred deletion of the closed dialog has to be delivered
    // by hand. After that dialog() must be null, not a dangling pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(well->dialog(), nullptr);

    // Accepted: the well shows the colour and reports it once.
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_NE(well->dialog(), nullptr);
    // The new dialog starts from the well's blue, not from the red that was rejected before.
    EXPECT_EQ(well->dialog()->currentColor(), QColor(Qt::blue));
    // Alpha 128 checks that transparency survives the way through the dialog, the well and the
    // signal.
    well->dialog()->setCurrentColor(QColor(10, 200, 30, 128));
    well->dialog()->accept();
    EXPECT_EQ(well->color(), QColor(10, 200, 30, 128));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<QColor>(), QColor(10, 200, 30, 128));
}

TEST(ColorWell, SettingAColourShowsItWithoutReportingAndADisabledWellOpensNothing)
{
    QWidget window;
    auto* well = new ColorWell(&window);
    well->resize(44, 24);
    window.show();
    QSignalSpy chosen(well, &ColorWell::colorChosen);
    well->setColor(QColor(0, 128, 0));
    EXPECT_EQ(centre(*well), QColor(0, 128, 0));
    EXPECT_EQ(chosen.count(), 0);

    well->setEnabled(false);
    QTest::mouseClick(well, Qt::LeftButton);
    EXPECT_EQ(well->dialog(), nullptr);
}

namespace {

// The well as first drawn, its outline one stroked rectangle.
class StrokedOutlineWell : public ColorWell {
public:
    using ColorWell::ColorWell;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        // A 44 by 24 well leaves a swatch of 32 by 14.
        const QRect swatch = rect().adjusted(6, 5, -6, -5);
        // Only a translucent colour lets the checkerboard show. Cells are counted from the
        // swatch's corner, the first one white, and are cut off at its edge when its size is no
        // multiple of 4.
        if (color().alpha() < 255) {
            const int cell = 4;
            for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
                for (int x = swatch.left(); x <= swatch.right(); x += cell) {
                    const bool dark = ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2;
                    painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), dark ? QColor(190, 190, 190) : Qt::white);
                }
        }
        painter.fillRect(swatch, color());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // The outline is half transparent, so a pixel painted twice, such as a corner shared by
        // two edges, would come out stronger. One stroke avoids that, and other ways of drawing
        // must match it.
        painter.setOpacity(isEnabled() ? 0.5 : 0.25);
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so 31 by 13
        // covers the border of a 32 by 14 swatch exactly.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
};

} // namespace

TEST(ColorWell, TheOutlineIsDrawnAsAStrokedRectangleWouldBe)
{
    // The usual size, a wide one, and every small size around the least swatch the fills draw.
    QList<QSize> sizes{{44, 24}, {200, 30}};
    // The margins take 12 from the width and 10 from the height, so both swatch sides run from -1
    // to 5, through empty and one pixel wide.
    for (int width = 11; width <= 17; ++width)
        for (int height = 9; height <= 15; ++height)
            sizes.append(QSize(width, height));
    const QList<QColor> colors{QColor(0, 128, 0), QColor(10, 200, 30, 128), QColor(255, 255, 255, 0)};
    for (const QPalette& palette : {QPalette(QColor(230, 230, 230)), QPalette(QColor(40, 40, 40))})
        for (const QSize& size : sizes)
            for (const QColor& color : colors)
                for (const bool enabled : {true, false}) {
                    QWidget window;
                    window.setPalette(palette);
                    auto* fast = new ColorWell(&window);
                    auto* plain = new StrokedOutlineWell(&window);
                    for (ColorWell* well : std::initializer_list<ColorWell*>{fast, plain}) {
                        well->setFixedSize(size);
                        well->setColor(color);
                        well->setEnabled(enabled);
                    }
                    window.show();
                    EXPECT_EQ(fast->grab().toImage(), plain->grab().toImage())
                        << size.width() << "x" << size.height() << " " << color.name(QColor::HexArgb).toStdString()
                        << (enabled ? " enabled" : " disabled");
                }
}
