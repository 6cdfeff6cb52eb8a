/*
 * Checks that an entry too wide for the combo box is cut short with an ellipsis, both in the text
 * it reports and in what it paints. The same long name is tried in a narrow and a wide box.
 */
#include "controls/ElidingComboBox.h"
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

QImage rendered(QComboBox& box)
{
    QImage image(box.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled first; otherwise two equal drawings
    // could still differ.
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

} // namespace

TEST(ElidingComboBox, AnEntryWiderThanTheButtonEndsInAnEllipsisInsideItsField)
{
    const QString longName = QStringLiteral("My Extremely Long Template Name For Big Corporate Clients");
    for (const int width : {120, 600}) {
        SCOPED_TRACE(width);
        ElidingComboBox box;
        box.addItem(longName);
        box.resize(width, box.sizeHint().height());
        QStyleOptionComboBox option;
        option.initFrom(&box);
        // The style's edit field leaves out the frame and the arrow, so the text must fit this and
        // not the whole width.
        const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
        const QString shown = box.shownText();
        EXPECT_LE(box.fontMetrics().horizontalAdvance(shown), field.width());
        if (width == 600) {
            EXPECT_EQ(shown, longName);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Without the ellipsis, what remains must be the start of the name, so the cut is at the
        // end and not in the middle.
        EXPECT_TRUE(longName.startsWith(shown.chopped(1)));

        // What is drawn is that text, as a plain pop-up draws an entry of it.
        QComboBox plain;
        plain.addItem(shown);
        plain.resize(box.size());
        EXPECT_EQ(rendered(box), rendered(plain));
    }
}
