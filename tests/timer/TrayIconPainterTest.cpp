#include "support/ColourContrast.h"
#include "timer/TrayIconPainter.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

QImage iconOn(QColor panel, TrayIconPainter::State state, int side = 22)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(panel);
    QPainter painter(&image);
    TrayIconPainter::paint(painter, image.size(), state);
    return image;
}

struct PanelCase {
    const char* name;
    QColor panel;
};

class TrayIconOnAPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(TrayIconOnAPanel, StandsOutInEitherState)
{
    const QColor panel = GetParam().panel;
    for (auto state : {TrayIconPainter::State::idle, TrayIconPainter::State::running}) {
        const QImage icon = iconOn(panel, state);
        EXPECT_GE(distinctShare(icon, panel), 0.2) << (state == TrayIconPainter::State::running ? "running" : "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, TrayIconOnAPanel,
                         // Light and dark panels of the common desktops, and the extremes.
                         ::testing::Values(PanelCase{"white", QColor(255, 255, 255)}, PanelCase{"lightGrey", QColor(0xe8, 0xe8, 0xe7)},
                                           PanelCase{"breezeLight", QColor(0xef, 0xf0, 0xf1)}, PanelCase{"breezeDark", QColor(0x31, 0x36, 0x3b)},
                                           PanelCase{"darkGrey", QColor(0x30, 0x30, 0x30)}, PanelCase{"black", QColor(0, 0, 0)}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

TEST(TrayIconPainter, TheSignReadsOnTheTileAndTheStatesDiffer)
{
    for (auto state : {TrayIconPainter::State::idle, TrayIconPainter::State::running})
        EXPECT_GE(contrast(TrayIconPainter::light(), TrayIconPainter::fill(state)), 4.5);

    // At the slot's size and at twice it, for a panel of a high pixel density.
    for (int side : {22, 44}) {
        const QImage idle = iconOn(Qt::transparent, TrayIconPainter::State::idle, side);
        const QImage running = iconOn(Qt::transparent, TrayIconPainter::State::running, side);
        EXPECT_GE(differingPixels(idle, running), side * side / 3) << side;
        // The tile's fill shows at its middle's edge, left of the sign.
        EXPECT_EQ(idle.pixelColor(side / 4 + 1, side / 2), TrayIconPainter::fill(TrayIconPainter::State::idle)) << side;
        EXPECT_EQ(running.pixelColor(side / 4 + 1, side / 2), TrayIconPainter::fill(TrayIconPainter::State::running)) << side;
    }
}

} // namespace
} // namespace tessary::test
