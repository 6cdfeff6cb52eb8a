#include "controls/ScrolledPopupWheel.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <QWheelEvent>

using namespace tessary;

namespace {

// One wheel turn over the widget's centre; true when the widget kept it, false when it goes on to
// the parents (the scroll area around it).
bool turnWheelOver(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

} // namespace

TEST(ScrolledPopupWheel, TheWheelScrollsThePaneUntilThePopupHasTheFocus)
{
    ScrolledPopupWheel filter;
    qApp->installEventFilter(&filter);

    QScrollArea area;
    area.resize(240, 120);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* popup = new QComboBox;
    popup->addItems({"English", "Deutsch", "Français"});
    auto* name = new QLineEdit;
    layout->addWidget(name);
    layout->addWidget(popup);
    layout->addSpacing(1000);
    area.setWidget(content);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QSignalSpy chosen(popup, &QComboBox::activated);
    name->setFocus();

    EXPECT_EQ(popup->focusPolicy(), Qt::StrongFocus) << "the wheel gives it no focus";
    EXPECT_FALSE(turnWheelOver(popup)) << "the wheel goes on to the pane";
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_EQ(chosen.count(), 0);

    popup->setFocus();
    EXPECT_TRUE(turnWheelOver(popup));
    EXPECT_EQ(popup->currentIndex(), 1) << "a focused pop-up still takes the wheel";

    qApp->removeEventFilter(&filter);
}
