#include "DetailsTest.h"
#include "controls/ElidedLabel.h"
#include "controls/TokenField.h"
#include "details/InvoiceNumberFormatterViewController.h"
#include "details/InvoiceNumberTokenClipboard.h"
#include "model/InvoiceNumberFormatter.h"
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>

namespace tessary::test {

namespace {

using Type = DateFormatObjectType;
using Option = DateFormatOptionType;

Date noonOn(int year, int month, int day)
{
    return Date(static_cast<double>(QDateTime(QDate(year, month, day), QTime(12, 0)).toSecsSinceEpoch()));
}

// A real drag of this process: QDrag::exec runs its own loop, which the queued pointer moves end.
// The tooltip a pointer resting on the widget shows.
QString hoverTip(QWidget* widget)
{
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

InvoiceNumberToken token(Type type, Option option, bool hide = false)
{
    return InvoiceNumberFormatObject(type, option, hide);
}

} // namespace

class InvoiceNumberFormatSheetTest : public DetailsTest {
protected:
    std::unique_ptr<InvoiceNumberFormatterViewController> sheet(const std::shared_ptr<InvoiceNumberFormatter>& format)
    {
        auto shown = std::make_unique<InvoiceNumberFormatterViewController>();
        shown->setInvoiceNumberFormat(format);
        shown->show();
        settle();
        m_commits = 0;
        return shown;
    }
    std::shared_ptr<InvoiceNumberFormatter> clientFormat() { return m_client->invoiceNumberFormat(); }
    QStringList menuTitles(InvoiceNumberFormatterViewController& shown, int index)
    {
        QStringList titles;
        for (QAction* action : shown.menuForToken(index)->actions())
            titles << action->text();
        return titles;
    }
};

TEST_F(InvoiceNumberFormatSheetTest, PaletteAndMenusFollowTodaysDate)
{
    struct Case {
        Date today;
        QStringList month;
        QStringList day;
    };
    const QString suffix = QStringLiteral(" (two digits, leading 0 if necessary)");
    const std::vector<Case> cases{
        {noonOn(2026, 3, 5), {"3", "03", "Mar", "March"}, {"5", "05"}},
        {noonOn(2026, 10, 12), {"10", "10" + suffix, "Oct", "October"}, {"12", "12" + suffix}},
        {noonOn(2026, 3, 15), {"3", "03", "Mar", "March"}, {"15", "15" + suffix}},
    };
    for (const Case& c : cases) {
        Clock::setNow(c.today);
        write([&] {
            clientFormat()->setFormatTokens({token(Type::month, Option::long_), token(Type::day, Option::medium)});
        });
        auto shown = sheet(clientFormat());
        EXPECT_EQ(menuTitles(*shown, 0), c.month);
        EXPECT_EQ(menuTitles(*shown, 1), c.day);
        QStringList palette;
        for (TokenField* field : shown->paletteFields()) {
            const auto value = field->value();
            ASSERT_EQ(value.size(), 1u);
            const auto& object = std::get<InvoiceNumberFormatObject>(value[0]);
            EXPECT_TRUE(object.hideMenu());
            palette << object.displayString();
        }
        EXPECT_EQ(palette, (QStringList{c.month[3], "2026", c.day[1].left(2), "Client #", "Profile #", "Global #"}));
    }
}

TEST_F(InvoiceNumberFormatSheetTest, TheYearMenusFirstItemStoresTheShortOptionInOneWrite)
{
    Clock::setNow(noonOn(2026, 3, 5));
    write([&] { clientFormat()->setFormatTokens({QStringLiteral("INV-"), token(Type::year, Option::medium)}); });
    auto shown = sheet(clientFormat());
    const QStringList titles = menuTitles(*shown, 1);
    EXPECT_EQ(titles, (QStringList{"26", "2026"}));
    shown->menuForToken(1)->actions().at(0)->trigger();
    settle();
    EXPECT_EQ(m_commits, 1);
    EXPECT_EQ(clientFormat()->formatTokens(),
              (std::vector<InvoiceNumberToken>{QStringLiteral("INV-"), token(Type::year, Option::short_)}));
    EXPECT_TRUE(shown->exampleOutputField()->text().startsWith(QStringLiteral("INV-26")));
    // Menus of counters and literals are empty.
    EXPECT_TRUE(shown->menuForToken(0)->actions().isEmpty());
}

TEST_F(InvoiceNumberFormatSheetTest, CountersAreFilteredWithTheCaretMoved)
{
    struct Case {
        const char* typed;
        bool paste;
        const char* expected;
        int caret;
    };
    const std::vector<Case> cases{
        {"A-12 b", true, "12", 2},
        {"A-12 b", false, "000112", 6},
        {"0099", false, "0099", 4},
    };
    for (const Case& c : cases) {
        auto shown = sheet(clientFormat());
        QLineEdit* field = shown->nextProfileNumberTextField();
        field->setFocus();
        field->selectAll();
        if (c.paste) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, QString::fromUtf8(c.typed));
        }
        EXPECT_EQ(field->text(), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(field->cursorPosition(), c.caret) << c.typed;
        EXPECT_EQ(m_profile->nextInvoiceNumber(), QString::fromUtf8(c.expected)) << c.typed;
    }
    auto shown = sheet(clientFormat());
    QLineEdit* client = shown->nextClientNumberTextField();
    client->setFocus();
    client->setText(QStringLiteral("7"));
    client->end(false);
    QTest::keyClick(client, Qt::Key_Backspace);
    EXPECT_EQ(client->text(), QStringLiteral("0001"));
    EXPECT_EQ(m_client->nextInvoiceNumber(), QStringLiteral("0001"));
    EXPECT_TRUE(client->isEnabled());
}

TEST_F(InvoiceNumberFormatSheetTest, AProfilesFormatDisablesTheClientCounter)
{
    auto shown = sheet(m_profile->invoiceNumberFormat());
    EXPECT_FALSE(shown->nextClientNumberTextField()->isEnabled());
    EXPECT_EQ(shown->nextClientNumberTextField()->text(), QStringLiteral("0001"));
    shown->nextProfileNumberTextField()->setFocus();
    shown->nextProfileNumberTextField()->selectAll();
    QTest::keyClicks(shown->nextProfileNumberTextField(), QStringLiteral("42"));
    EXPECT_EQ(m_profile->nextInvoiceNumber(), QStringLiteral("42"));
}

TEST_F(InvoiceNumberFormatSheetTest, WithoutAFormatOnlyTheGlobalNumberIsStored)
{
    auto shown = sheet(nullptr);
    EXPECT_FALSE(shown->nextClientNumberTextField()->isEnabled());
    const QString clientCounter = m_client->nextInvoiceNumber();
    shown->nextProfileNumberTextField()->setFocus();
    QTest::keyClicks(shown->nextProfileNumberTextField(), QStringLiteral("5"));
    shown->nextGlobalNumberTextField()->setFocus();
    shown->nextGlobalNumberTextField()->selectAll();
    QTest::keyClicks(shown->nextGlobalNumberTextField(), QStringLiteral("0250"));
    settle();
    EXPECT_EQ(m_commits, 0);
    EXPECT_EQ(InvoiceNumberFormatter::nextGlobalNumber(), QStringLiteral("0250"));
    EXPECT_EQ(m_client->nextInvoiceNumber(), clientCounter);
    UserDefaults::standard().removeObjectForKey(QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey));
}

TEST_F(InvoiceNumberFormatSheetTest, ClipboardCarriesTokensOnlyAndPlainTextStaysLiteral)
{
    write([&] {
        clientFormat()->setFormatTokens({QStringLiteral("A"), token(Type::day, Option::short_, true)});
    });
    auto shown = sheet(clientFormat());
    TokenField* row = shown->tokenField();
    row->setFocus();
    row->selectAll();
    QTest::keyClick(row, Qt::Key_C, Qt::ControlModifier);
    const auto copied = InvoiceNumberTokenClipboard::read(*QApplication::clipboard()->mimeData());
    EXPECT_EQ(copied, (std::vector<InvoiceNumberFormatObject>{{Type::day, Option::medium, false}}));

    // Pasted plain text becomes literal text, one write.
    QApplication::clipboard()->setText(QStringLiteral("X\nY"));
    QTextCursor cursor = row->textCursor();
    cursor.movePosition(QTextCursor::End);
    row->setTextCursor(cursor);
    QTest::keyClick(row, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(clientFormat()->formatTokens(),
              (std::vector<InvoiceNumberToken>{QStringLiteral("A"), token(Type::day, Option::short_, true),
                                               QStringLiteral("X Y")}));
    settle();
    EXPECT_EQ(m_commits, 1);

    // A palette token dropped into the row gets its kind's menu; a counter none.
    for (TokenField* palette : {shown->paletteFields()[0], shown->paletteFields()[3]}) {
        QMimeData drag;
        InvoiceNumberTokenClipboard::write(palette->value(), drag);
        QApplication::clipboard()->setMimeData(new QMimeData);
        auto* mime = new QMimeData;
        for (const QString& format : drag.formats())
            mime->setData(format, drag.data(format));
        QApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(row, Qt::Key_V, Qt::ControlModifier);
    }
    const auto tokens = clientFormat()->formatTokens();
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[3], token(Type::month, Option::long_, false));
    EXPECT_EQ(tokens[4], token(Type::clientNumber, Option::short_, true));

    // Literal text alone copies nothing under the token type.
    row->setValue({QStringLiteral("only text")});
    row->selectAll();
    QTest::keyClick(row, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QString(InvoiceNumberTokenClipboard::mimeType)));
}

TEST_F(InvoiceNumberFormatSheetTest, APaletteTokenReachedWithTabIsCopiedWithTheKeyboard)
{
    write([&] { clientFormat()->setFormatTokens({QStringLiteral("A")}); });
    auto shown = sheet(clientFormat());
    QApplication::setActiveWindow(shown.get());
    QApplication::clipboard()->setMimeData(new QMimeData);
    TokenField* month = shown->paletteFields()[0];
    month->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(month->hasFocus());
    QTest::keyClick(month, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(month, Qt::Key_C, Qt::ControlModifier);
    // Still the one token: the keys select and copy, they do not edit.
    EXPECT_EQ(month->value().size(), 1u);

    TokenField* row = shown->tokenField();
    row->setFocus(Qt::BacktabFocusReason);
    QTextCursor cursor = row->textCursor();
    cursor.movePosition(QTextCursor::End);
    row->setTextCursor(cursor);
    QTest::keyClick(row, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(clientFormat()->formatTokens(),
              (std::vector<InvoiceNumberToken>{QStringLiteral("A"), token(Type::month, Option::long_, false)}));
}

TEST_F(InvoiceNumberFormatSheetTest, TheRowTakesDragsOfThisProcessOnlyAndTokensOnlyFromTokenFields)
{
    auto shown = sheet(clientFormat());
    TokenField* row = shown->tokenField();
    const QString type = QString(InvoiceNumberTokenClipboard::mimeType);
    QMimeData tokens;
    InvoiceNumberTokenClipboard::write(shown->paletteFields()[0]->value(), tokens);
    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    struct Case {
        const QObject* source;
        const QMimeData* data;
        bool accepted;
    };
    const std::vector<Case> cases{
        {shown->paletteFields()[0]->viewport(), &tokens, true},
        {row->viewport(), &tokens, true},
        {shown->nextClientNumberTextField(), &text, true},
        {shown->nextClientNumberTextField(), &tokens, false},
        {nullptr, &tokens, false},
        {nullptr, &text, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenField::acceptsDrag(c.source, *c.data, type), c.accepted) << c.source << c.data->formats().join(',').toStdString();

    // A drag from another program has no source: no drop mark, nothing inserted or stored.
    QWidget* target = row->viewport();
    const QPoint end(target->width() - 4, target->height() / 2);
    QDragEnterEvent enter(end, Qt::CopyAction, &tokens, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(end), Qt::CopyAction, &tokens, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_FALSE(drop.isAccepted());
    settle();
    EXPECT_EQ(row->value(), (std::vector<InvoiceNumberToken>{token(Type::clientNumber, Option::short_, true)}));
    EXPECT_EQ(m_commits, 0);

    // A palette takes no drop: its token stays alone.
    QDragEnterEvent refused(QPoint(4, 4), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown->paletteFields()[1]->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(shown->paletteFields()[1]->value().size(), 1u);
}

TEST_F(InvoiceNumberFormatSheetTest, EscapeRestoresTheRowOptionsIncludedAndKeepsTheCounters)
{
    write([&] { clientFormat()->setFormatTokens({token(Type::year, Option::medium)}); });
    const auto original = clientFormat()->formatTokens();
    auto shown = sheet(clientFormat());
    shown->menuForToken(0)->actions().at(0)->trigger();
    TokenField* row = shown->tokenField();
    row->setFocus();
    QTest::keyClicks(row, QStringLiteral("-"));
    QApplication::clipboard()->setMimeData(new QMimeData);
    auto* mime = new QMimeData;
    InvoiceNumberTokenClipboard::write({token(Type::day, Option::short_), token(Type::month, Option::short_)}, *mime);
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(row, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(clientFormat()->formatTokens().size(), 4u);
    shown->nextClientNumberTextField()->setFocus();
    shown->nextClientNumberTextField()->selectAll();
    QTest::keyClicks(shown->nextClientNumberTextField(), QStringLiteral("0317"));
    settle();
    m_commits = 0;
    QTest::keyClick(shown.get(), Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(clientFormat()->formatTokens(), original);
    settle();
    EXPECT_EQ(m_commits, 1);
    EXPECT_EQ(m_client->nextInvoiceNumber(), QStringLiteral("0317"));
}

TEST_F(InvoiceNumberFormatSheetTest, AnExampleWiderThanTheSheetIsElidedWithTheWholeNumberAsTooltip)
{
    auto shown = sheet(clientFormat());
    ElidedLabel* example = shown->exampleOutputField();
    // Short: shown whole, no tooltip.
    EXPECT_EQ(example->text(), QStringLiteral("0001"));
    EXPECT_EQ(example->shownText(), example->text());
    EXPECT_TRUE(hoverTip(example).isEmpty());

    TokenField* row = shown->tokenField();
    row->setFocus();
    row->moveCursor(QTextCursor::Start);
    const QString longText = QString(60, QLatin1Char('W')) + QLatin1Char('-');
    QTest::keyClicks(row, longText);
    settle();
    EXPECT_EQ(example->text(), longText + QStringLiteral("0001"));
    EXPECT_EQ(hoverTip(example), example->text());
    EXPECT_TRUE(example->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(example->fontMetrics().horizontalAdvance(example->shownText()), example->contentsRect().width());
    // Spans the sheet's width, not a counter's.
    EXPECT_GT(example->width(), shown->nextClientNumberTextField()->width() * 2);
}

TEST_F(InvoiceNumberFormatSheetTest, DoneKeepsEveryEdit)
{
    auto shown = sheet(clientFormat());
    TokenField* row = shown->tokenField();
    row->setFocus();
    row->moveCursor(QTextCursor::Start);
    QTest::keyClicks(row, QStringLiteral("TS-"));
    settle();
    EXPECT_EQ(m_commits, 3);
    shown->doneButton()->click();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(clientFormat()->formatTokens(),
              (std::vector<InvoiceNumberToken>{QStringLiteral("TS-"), token(Type::clientNumber, Option::short_, true)}));
    EXPECT_TRUE(shown->exampleOutputField()->text().startsWith(QStringLiteral("TS-")));
}

} // namespace tessary::test
