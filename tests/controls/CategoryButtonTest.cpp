/*
 * Checks a category button's title colour and what it paints when pressed or marked by a drag. The
 * colour test looks only at the answer of titleColor(), while the painting test renders the button
 * onto a transparent image and samples single pixels. Both the pressed fill and the drag outline
 * keep to highlightRect().
 */
#include "controls/CategoryButton.h"
#include <gtest/gtest.h>

using namespace tessary;

namespace {

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(CategoryButton, TitleColourByState)
{
    struct Case {
        bool on;
        // The selected colour counts only when it is set and the button is checked; in the other
        // three combinations the title keeps the text colour.
        std::optional<QColor> selected;
        QColor expected;
    };
    const QColor text(Qt::gray);
    const Case cases[] = {
        {false, std::nullopt, text},
        {true, std::nullopt, text}, // no selected colour: the text colour
        {false, QColor(Qt::blue), text},
        {true, QColor(Qt::blue), QColor(Qt::blue)},
    };
    for (const Case& c : cases) {
        CategoryButton button("Job");
        EXPECT_EQ(button.textColor(), QColor(Qt::white));
        button.setTextColor(text);
        button.setSelectedTextColor(c.selected);
        button.setChecked(c.on);
        EXPECT_EQ(button.titleColor(), c.expected);
    }
}

TEST(CategoryButton, PressedFillAndDragOutlineInsetFromTopAndBottom)
{
    CategoryButton button;
    button.resize(80, 30);
    // Four pixels come off the top and the bottom, so a height of 30 leaves 22, and the full width
    // of 80 stays.
    EXPECT_EQ(CategoryButton::highlightRect(button.rect()), QRectF(0, 4, 80, 22));
    EXPECT_EQ(render(button).pixelColor(40, 15).alpha(), 0);

    button.setDown(true);
    const QImage pressed = render(button);
    EXPECT_NEAR(pressed.pixelColor(40, 15).alphaF(), 0.1, 0.01);
    EXPECT_EQ(pressed.pixelColor(40, 2).alpha(), 0);  // above the inset
    EXPECT_EQ(pressed.pixelColor(40, 28).alpha(), 0); // below it
    EXPECT_GT(pressed.pixelColor(1, 15).alpha(), 0);  // flush with the sides

    // The outline goes over the pressed fill.
    button.setDragHighlightColor(Qt::red);
    button.setShowDragHightlight(true);
    // Row 4 is the first row of the highlight rectangle, where the outline runs. The button is
    // still down, so fill and outline are drawn together here.
    const QColor edge = render(button).pixelColor(40, 4);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 60);
}
