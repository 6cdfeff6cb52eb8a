#include "controls/Alert.h"
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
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

namespace {

struct LongName {
    const char* name;
    int length;
    bool words;
};

class AlertWithALongName : public ::testing::TestWithParam<LongName> {};

// A name of W's, in words of eight letters or in one piece.
QString nameOf(const LongName& name)
{
    QString text;
    for (int i = 0; i < name.length; ++i)
        text += name.words && i % 8 == 7 ? u' ' : u'W';
    return text;
}

TEST_P(AlertWithALongName, StaysInsideTheScreenWithItsQuestionWhole)
{
    const QString name = nameOf(GetParam());
    Alert alert;
    alert.setMessageText(QStringLiteral("Delete “") + name + QStringLiteral("”?"));
    alert.setInformativeText(QStringLiteral("Are you sure you want to delete the job “") + name + QStringLiteral("”?"));
    alert.addButton(QStringLiteral("Delete"));
    alert.addButton(QStringLiteral("Cancel"));
    Alert::setResponderForTesting([&](Alert& shown) -> QAbstractButton* {
        QMessageBox* box = shown.box();
        box->show();
        QCoreApplication::processEvents();
        // Well inside any screen, with room for the window below to show around it.
        EXPECT_LE(box->width(), 500);
        EXPECT_LE(box->height(), 400);
        const std::pair<const char*, QString> labels[] = {{"qt_msgbox_label", QStringLiteral("Delete “W")},
                                                          {"qt_msgbox_informativelabel", QStringLiteral("Are you sure")}};
        for (const auto& [name, start] : labels) {
            QLabel* label = box->findChild<QLabel*>(QLatin1String(name));
            if (!label) {
                ADD_FAILURE() << name << " is gone";
                continue;
            }
            const QString shown = QString(label->text()).remove(QChar(0x200B));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("”?"))) << name;
            EXPECT_TRUE(shown.startsWith(start)) << name;
            // Lines break at spaces and zero-width break opportunities only: a piece between
            // them wider than the label would be cut off.
            for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("[ \u200B]"))))
                EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->width()) << name;
            // Laid out as the label lays it out, the text fits the label: no line runs past its edge.
            const QRect room = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                                   label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
            EXPECT_LE(needed.width(), room.width()) << name;
            EXPECT_LE(needed.height(), room.height()) << name;
        }
        EXPECT_TRUE(shown.messageText().endsWith(name + QStringLiteral("”?"))) << "the text as set";
        return shown.buttons().at(1);
    });
    alert.runModal();
    Alert::setResponderForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Names, AlertWithALongName,
                         ::testing::Values(LongName{"shortWord", 12, false}, LongName{"longWord", 300, false},
                                           LongName{"hugeWord", 10000, false}, LongName{"manyWords", 300, true},
                                           LongName{"endlessWords", 10000, true}),
                         [](const ::testing::TestParamInfo<LongName>& info) { return std::string(info.param.name); });

} // namespace
