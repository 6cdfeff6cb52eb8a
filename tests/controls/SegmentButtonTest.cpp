#include "controls/Appearance.h"
#include "controls/SegmentButton.h"
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// A point of the button's face away from its title.
QColor face(QAbstractButton* button)
{
    return button->grab().toImage().pixelColor(6, button->height() / 2);
}

} // namespace

TEST(SegmentButton, TheChosenSegmentStandsOutInTheAccentInBothLooks)
{
    Appearance& appearance = Appearance::shared();
    for (int look : {1, 2}) {
        SCOPED_TRACE(look == 1 ? "light" : "dark");
        appearance.setPreference(look);
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setSpacing(0);
        QButtonGroup group;
        SegmentButton* chosen = new SegmentButton(QStringLiteral("Active"));
        SegmentButton* other = new SegmentButton(QStringLiteral("Archived"));
        for (SegmentButton* button : {chosen, other}) {
            group.addButton(button);
            layout->addWidget(button);
        }
        chosen->setChecked(true);
        row.show();
        qApp->processEvents();

        const QColor accent = QApplication::palette().color(QPalette::Highlight);
        const QColor button = QApplication::palette().color(QPalette::Button);
        EXPECT_LT(distance(face(chosen), accent), 60);
        EXPECT_LT(distance(face(other), button), 60);
        // Held down it darkens a little and stays the accent.
        chosen->setDown(true);
        EXPECT_LT(distance(face(chosen), accent.darker(115)), 60);
        chosen->setDown(false);

        other->click();
        EXPECT_TRUE(other->isChecked());
        EXPECT_LT(distance(face(other), accent), 60);
        EXPECT_LT(distance(face(chosen), button), 60);
    }
    appearance.setPreference(1);
}

TEST(SegmentButton, TheChosenSegmentShowsTheKeyboardFocusOnItsFill)
{
    Appearance& appearance = Appearance::shared();
    for (int look : {1, 2}) {
        SCOPED_TRACE(look == 1 ? "light" : "dark");
        appearance.setPreference(look);
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        SegmentButton* chosen = new SegmentButton(QStringLiteral("Job"));
        layout->addWidget(chosen);
        SegmentButton* other = new SegmentButton(QStringLiteral("Client"));
        layout->addWidget(other);
        chosen->setChecked(true);
        row.show();
        QApplication::setActiveWindow(&row);
        qApp->processEvents();

        const QColor accent = QApplication::palette().color(QPalette::Highlight);
        // Inside the fill's edge, where a ring drawn on the fill lies.
        auto edge = [&] { return chosen->grab().toImage().pixelColor(2, chosen->height() / 2); };
        other->setFocus(Qt::TabFocusReason);
        EXPECT_LT(distance(edge(), accent), 60);
        chosen->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(chosen->hasFocus());
        EXPECT_GT(distance(edge(), accent), 150);
        EXPECT_LT(distance(face(chosen), accent), 60);
    }
    appearance.setPreference(1);
}
