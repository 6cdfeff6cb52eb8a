#include "controls/Alert.h"
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

TEST(Alert, BothTextsArePlainAndButtonsKeepTheirRoles)
{
    Alert alert;
    alert.setMessageText(QStringLiteral("Delete “<b>Acme</b>”?"));
    alert.setInformativeText(QStringLiteral("<img src=\"/etc/passwd\">"));
    QAbstractButton* remove = alert.addButton(QStringLiteral("Delete"));
    QAbstractButton* cancel = alert.addButton(QStringLiteral("Cancel"));
    EXPECT_EQ(alert.defaultButton(), remove);
    EXPECT_EQ(alert.escapeButton(), cancel);

    auto* informative = alert.box()->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr) << "the informative label's name changed";
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert.box()->textFormat(), Qt::PlainText);

    Alert::setResponderForTesting([&](Alert& shown) {
        EXPECT_EQ(shown.box()->defaultButton(), remove);
        EXPECT_EQ(shown.box()->escapeButton(), cancel);
        return shown.buttons().at(1);
    });
    EXPECT_EQ(alert.runModal(), cancel);
    Alert::setResponderForTesting({});
}

TEST(Alert, ASheetAnswersWithThePressedButtonAndCleansUp)
{
    QWidget window;
    auto alert = std::make_unique<Alert>(&window);
    alert->setMessageText(QStringLiteral("Sure?"));
    QAbstractButton* ok = alert->addButton(QStringLiteral("OK"));
    QAbstractButton* answer = nullptr;
    QPointer<QMessageBox> box = alert->box();
    alert->beginSheet(&window, [&](QAbstractButton* pressed) { answer = pressed; });
    alert.reset();
    ASSERT_TRUE(box) << "the sheet outlives its Alert";
    ok->click();
    EXPECT_EQ(answer, ok);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
}

TEST(Alert, AShortSentenceStaysOnOneLineAndALongOneWrapsAtAReadableWidth)
{
    struct Case {
        QString informative;
        bool oneLine;
    };
    const Case cases[] = {
        {QStringLiteral("Reports are coming soon!"), true},
        {QStringLiteral("The invoice could not be written to the chosen folder. ").repeated(6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.informative.toStdString());
        QWidget window;
        window.show();
        Alert alert(&window);
        alert.setMessageText(QStringLiteral("Reports"));
        alert.setInformativeText(c.informative);
        QAbstractButton* ok = alert.addButton(QStringLiteral("OK"));
        QPointer<QMessageBox> box = alert.box();
        alert.beginSheet(&window, [](QAbstractButton*) {});
        QCoreApplication::processEvents();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(label, nullptr);
        const int lineHeight = label->fontMetrics().lineSpacing();
        EXPECT_EQ(label->contentsRect().height() < 2 * lineHeight, c.oneLine);
        EXPECT_LE(box->width(), 700);
        ok->click();
    }
}

} // namespace
