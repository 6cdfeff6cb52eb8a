#include "controls/ColorWell.h"
#include <QColorDialog>
#include <QSignalSpy>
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
    well->dialog()->setCurrentColor(Qt::red);
    well->dialog()->reject();
    EXPECT_EQ(well->color(), QColor(Qt::blue));
    EXPECT_EQ(chosen.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(well->dialog(), nullptr);

    // Accepted: the well shows the colour and reports it once.
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_NE(well->dialog(), nullptr);
    EXPECT_EQ(well->dialog()->currentColor(), QColor(Qt::blue));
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
