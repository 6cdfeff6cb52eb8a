#include "controls/Appearance.h"
#include "controls/RefusalMark.h"
#include "platform/MainQueue.h"
#include "support/QtPrinters.h"
#include "support/ContrastRatio.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace tessary;

TEST(RefusalMark, ShowsTheReasonUntilTheNextEditAndRestoresTheToolTip)
{
    QLineEdit field;
    field.setToolTip(QStringLiteral("Hourly rate"));
    field.resize(120, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    RefusalMark::show(&field, QStringLiteral("\u201cabc\u201d cannot be read"));
    RefusalMark::show(&field, QStringLiteral("\u201cxyz\u201d cannot be read")); // one mark, the last reason
    ASSERT_EQ(field.findChildren<RefusalMark*>().size(), 1);
    RefusalMark* mark = RefusalMark::of(&field);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->reason(), QStringLiteral("\u201cxyz\u201d cannot be read"));
    EXPECT_EQ(field.toolTip(), mark->reason());
    field.resize(200, 30);
    EXPECT_EQ(mark->geometry(), field.rect()) << "the outline follows the field";

    field.setText(QStringLiteral("shown again")); // the owner's own text keeps the mark
    EXPECT_TRUE(RefusalMark::of(&field));
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_FALSE(RefusalMark::of(&field));
    EXPECT_EQ(field.toolTip(), QStringLiteral("Hourly rate"));
}

TEST(RefusalMark, TheReasonStillShowsWhenTheRefusedFieldWasLeftForAnother)
{
    QWidget window;
    auto* refused = new QLineEdit(&window);
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    const QString reason = QStringLiteral("\u201cabc\u201d is not a number.");
    QObject::connect(refused, &QLineEdit::editingFinished, refused, [&] { RefusalMark::show(refused, reason); });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Leaving the field moves the focus on, and the next field taking it would hide a tooltip shown
    // while the first one lost it.
    const auto popsUp = [&] {
        QCoreApplication::processEvents();
        MainQueue::drain();
        return QToolTip::isVisible() && QToolTip::text() == reason;
    };
    refused->setFocus();
    QTest::keyClicks(refused, QStringLiteral("abc"));
    QTest::keyClick(refused, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_TRUE(popsUp()) << "left with Tab";
    QToolTip::hideText();

    // A click takes the focus as the button goes down; the tooltip would go as it comes up.
    refused->setFocus();
    QTest::keyClicks(refused, QStringLiteral("x"));
    QTest::mousePress(next, Qt::LeftButton);
    ASSERT_TRUE(next->hasFocus());
    MainQueue::drain();
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_TRUE(popsUp()) << "left with a click";
    QToolTip::hideText();
}

// What a tooltip shows of its text: Qt takes a text that looks like markup for rich text.
QString shownTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The reason quotes what was typed, which rendered as markup: "<b>12</b>" showed a bold 12, and an
// image tag would have loaded the file it named.
TEST(RefusalMark, TheReasonShowsTheTypedTextAsWrittenEvenWhenItLooksLikeMarkup)
{
    QLineEdit field;
    field.resize(120, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    for (const QString& typed : {QStringLiteral("12abc"), QStringLiteral("<b>12</b>"), QStringLiteral("<img src=\"x.png\"> & co")}) {
        const QString reason = QStringLiteral("\u201c%1\u201d cannot be read").arg(typed);
        RefusalMark::show(&field, reason);
        EXPECT_EQ(shownTip(field.toolTip()), reason);
        MainQueue::drain();
        ASSERT_TRUE(QToolTip::isVisible()) << qPrintable(typed);
        EXPECT_EQ(shownTip(QToolTip::text()), reason);
        EXPECT_EQ(RefusalMark::of(&field)->reason(), reason);
        RefusalMark::clear(&field);
        EXPECT_TRUE(field.toolTip().isEmpty());
    }
}

TEST(RefusalMark, TheOutlineStandsOutFromTheFieldInBothLooks)
{
    for (bool dark : {false, true}) {
        const QPalette palette = dark ? Appearance::darkPalette() : Appearance::lightPalette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
            // A mark is no text: a graphical object needs 3:1.
            EXPECT_GE(test::contrastRatio(RefusalMark::outlineColor(dark), palette.color(role)), 3.0)
                << (dark ? "dark " : "light ") << role;
        }
    }
}
