#include "controls/AlternateImagePopUpButton.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/BottomGradientView.h"
#include "controls/ClientListTextField.h"
#include "controls/ElidedLabel.h"
#include "controls/HoverBorderTextField.h"
#include "controls/TextButton.h"
#include "controls/ViewHelpers.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace tessary;

TEST(BottomGradientView, PassesPressesOnItsOwnAreaButNotOnItsChildren)
{
    QWidget window;
    window.resize(300, 200);
    auto* below = new QPushButton("Below", &window);
    below->setGeometry(0, 0, 300, 200);
    auto* overlay = new BottomGradientView(&window);
    overlay->setGeometry(0, 150, 300, 50);
    auto* button = new QPushButton("Add", overlay);
    button->setGeometry(10, 10, 40, 30);
    window.show();

    EXPECT_EQ(window.childAt(200, 175), below);
    EXPECT_EQ(window.childAt(20, 170), button);

    // The mask follows the children.
    button->move(200, 10);
    EXPECT_EQ(window.childAt(20, 170), below);
    EXPECT_EQ(window.childAt(210, 170), button);
    button->hide();
    EXPECT_EQ(window.childAt(210, 170), below);
}

TEST(ViewHelpers, AppearanceShadeFollowsTheWindowAndHidesNoControl)
{
    const QPalette original = QApplication::palette();
    QWidget window;
    window.resize(200, 100);
    auto* box = new QFrame(&window);
    box->setGeometry(0, 0, 200, 100);
    auto* control = new QPushButton("Go", box);
    control->setGeometry(150, 60, 40, 30);
    QWidget* shade = ViewHelpers::addAppearanceShade(box, [](bool dark) {
        return dark ? QColor(Qt::red) : QColor(Qt::blue);
    });
    window.show();

    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->geometry(), box->contentsRect());
    box->resize(180, 90);
    EXPECT_EQ(shade->geometry(), box->contentsRect());
    EXPECT_EQ(window.childAt(160, 70), control);
    EXPECT_EQ(window.childAt(10, 10), box);

    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        QApplication::processEvents(); // widgets take a new application palette on a later turn
        EXPECT_EQ(window.grab().toImage().pixelColor(10, 10), dark ? QColor(Qt::red) : QColor(Qt::blue));
    }
    QApplication::setPalette(original);
    EXPECT_EQ(ViewHelpers::addAppearanceShade(nullptr, AppColors::boxShade), nullptr);
}

TEST(ViewHelpers, LeadingSeparatorSpansTheHeightAtTheLeadingEdge)
{
    QWidget view;
    view.resize(120, 40);
    QFrame* separator = ViewHelpers::addLeadingSeparator(&view);
    view.show();
    EXPECT_EQ(separator->geometry(), QRect(0, 0, 1, 40));
    view.resize(150, 70);
    EXPECT_EQ(separator->geometry(), QRect(0, 0, 1, 70));
    view.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(separator->geometry(), QRect(149, 0, 1, 70));
}

TEST(ClientListTextField, AClickIntoTheFieldSelectsAllOfIt)
{
    QWidget window;
    auto* field = new ClientListTextField(&window);
    field->setText("Acme Corporation");
    field->setGeometry(0, 0, 200, 24);
    window.show();
    QApplication::setActiveWindow(&window);

    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(30, 12));
    ASSERT_TRUE(field->hasFocus());
    MainQueue::drain();
    EXPECT_EQ(field->selectedText(), "Acme Corporation");
}

TEST(AlternateImagePopUpButton, ShowsTheAlternateImageOnlyWhilePressed)
{
    QPixmap image(10, 10);
    QPixmap alternate(12, 12);
    AlternateImagePopUpButton button;
    button.setImage(image);
    EXPECT_EQ(button.currentImage().cacheKey(), image.cacheKey());
    button.setDown(true);
    EXPECT_EQ(button.currentImage().cacheKey(), image.cacheKey()); // no alternate: the image
    button.setAlternateImage(alternate);
    EXPECT_EQ(button.currentImage().cacheKey(), alternate.cacheKey());
    button.setDown(false);
    EXPECT_EQ(button.currentImage().cacheKey(), image.cacheKey());

    struct Case {
        QSizeF frame, image;
        QPoint origin;
    };
    const Case cases[] = {
        {{30, 20}, {10, 10}, {10, 5}},
        {{31, 21}, {10, 10}, {11, 6}}, // 10.5 and 5.5 round away from zero
        {{8, 8}, {11, 11}, {-2, -2}},  // -1.5 rounds away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlternateImagePopUpButton::imageOrigin(c.frame, c.image), c.origin);
}

TEST(HoverBorderTextField, DrawsItsFieldOnlyUnderTheMouse)
{
    QWidget window;
    window.resize(200, 60);
    auto* field = new HoverBorderTextField(&window);
    field->setGeometry(10, 10, 150, 24);
    QCursor::setPos(window.mapToGlobal(QPoint(190, 50)));
    window.show();
    EXPECT_FALSE(field->mouseInside());
    const QImage plain = field->grab().toImage();

    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), field->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(field->mouseInside());
    EXPECT_NE(field->grab().toImage(), plain);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field, &leave);
    EXPECT_FALSE(field->mouseInside());

    // A field shown under a resting pointer gets no enter event, yet shows its field.
    auto* under = new HoverBorderTextField(&window);
    under->setGeometry(10, 36, 150, 20);
    QCursor::setPos(window.mapToGlobal(QPoint(50, 40)));
    under->show();
    EXPECT_TRUE(under->mouseInside());
}

TEST(TextButton, TitleColourDefaultsToTheSecondaryLabelColour)
{
    TextButton button("Billable");
    EXPECT_EQ(button.textColor(), TextButton::secondaryLabelColor(button.palette()));
    EXPECT_NEAR(button.textColor().alphaF(), 0.5, 0.01);
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
}

// An invoice number made of literal text that looks like markup showed its hover tip as markup.
TEST(ElidedLabel, TheWholeTextTipShowsTheTextAsWritten)
{
    ElidedLabel label;
    label.setWholeTextToolTip(true);
    label.resize(60, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const QString text = QStringLiteral("<b>INV</b>-").repeated(8) + QStringLiteral("0001");
    label.setText(text);
    ASSERT_NE(label.shownText(), text);
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), label.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&label, &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument document;
    document.setHtml(QToolTip::text());
    EXPECT_EQ(Qt::mightBeRichText(QToolTip::text()) ? document.toPlainText() : QToolTip::text(), text);
    QToolTip::hideText();
}
