/*
 * Tests the pane that shows and edits one client by driving its controls, then comparing the
 * stored client, the texts on screen and the number of commits. A test typically seeds the client
 * inside write, builds the pane with pane(), acts through type, choose or click, and lets queued
 * work run with settle or MainQueue::drain before it checks. Without that wait the checks could
 * run too early, because the pane takes in changes to its client a turn later. The client, the
 * database and the commit counter come from the fixture's base class and are shared by the helpers
 * here.
 */
#include "DetailsTest.h"
#include "controls/CurrencyTextField.h"
#include "controls/ElidedLabel.h"
#include "controls/RefusalMark.h"
#include "controls/ThumbnailButton.h"
#include "controls/ThumbnailTile.h"
#include "details/ClientDetailViewController.h"
#include "details/FormatRegion.h"
#include "details/FormatRegionSection.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>

namespace tessary::test {

class ClientDetailTest : public DetailsTest {
protected:
    // Returns a pane already filled from the client but not shown; tests that need focus or real
    // geometry call show() themselves.
    std::unique_ptr<ClientDetailViewController> pane(const std::shared_ptr<Client>& client)
    {
        auto pane = std::make_unique<ClientDetailViewController>();
        // The pane is the tester's parent, so the tester lives as long as the pane and checks the
        // template model through every later rebuild.
        new QAbstractItemModelTester(pane->invoiceTemplateModel(), pane.get());
        pane->resize(600, 800);
        pane->setDetailObject(client);
        settle();
        // Zeroed only after settling, so commits from seeding the client or filling the pane are
        // not counted against the test.
        m_commits = 0;
        return pane;
    }
    // Makes a client named "Beta" in the same profile and database, for tests that switch the pane
    // from one client to another. The pointer is filled inside the lambda, so write has to run it
    // before returning.
    std::shared_ptr<Client> secondClient()
    {
        std::shared_ptr<Client> client;
        write([&] {
            client = Client::create(m_profile, *m_db, 1, false);
            client->setName(QStringLiteral("Beta"));
        });
        return client;
    }
    // Lists the popup's titles, giving "-" for an item that carries no UserRole data. This makes
    // the divider between built-in and user templates visible in a plain comparison, as in "-",
    // "Mine" at the end of the list.
    static QStringList templateTitles(QComboBox* popup)
    {
        QStringList titles;
        for (int index = 0; index < popup->count(); ++index)
            titles << (popup->itemData(index, Qt::UserRole).isValid() ? popup->itemText(index) : QStringLiteral("-"));
        return titles;
    }
};

TEST_F(ClientDetailTest, EachControlWritesItsFieldOnceSkippingThePanesOwnObservation)
{
    auto shown = pane(m_client);
    ClientDetailViewController& p = *shown;
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> stored;
    };
    // The rows share one client and one pane, so their order counts. Rounding is ticked before the
    // minutes are typed, and tax 2 before its name and rate, because those fields are disabled
    // while their checkbox is off. The tax 3 row ticks the tax first for the same reason: click()
    // does nothing on a disabled checkbox.
    const std::vector<Row> rows{
        {"name", [&] { type(p.nameTextField(), QStringLiteral("Studio Nord")); },
         [&] { return m_client->name() == "Studio Nord" && m_client->lowercaseName() == "studio nord"; }},
        {"hourly rate", [&] { type(p.hourlyRateTextField(), QStringLiteral("87.125")); },
         [&] { return m_client->hourlyRate().toString() == "87.125"; }},
        {"mileage rate", [&] { type(p.mileageRateTextField(), QStringLiteral("-0.5")); },
         [&] { return m_client->mileageRate().toString() == "-0.5"; }},
        {"mileage unit", [&] { choose(p.mileageRateUnitsPopupButton(), 1); },
         [&] { return m_client->getInt(SettingsObject::F::mileageUnit_data) == 1; }},
        {"rounding", [&] { p.timeRoundCheckbox()->click(); }, [&] { return m_client->shouldRoundHours(); }},
        {"rounding method", [&] { choose(p.timeRoundPopupButton(), 2); },
         [&] { return m_client->getInt(SettingsObject::F::roundMethod_data) == 2; }},
        {"minutes", [&] { type(p.timeRoundMinuteTextField(), QStringLiteral("0")); }, [&] { return m_client->roundMinutes() == 0; }},
        {"tax 2", [&] { p.taxCheckbox(2)->click(); }, [&] { return m_client->taxUsed(2); }},
        {"tax 2 name", [&] { type(p.taxNameTextField(2), QStringLiteral("VAT")); }, [&] { return m_client->taxName(2) == "VAT"; }},
        {"tax 2 rate", [&] { type(p.taxRateTextField(2), QStringLiteral("19.5")); },
         [&] { return m_client->taxRate(2).toString() == "19.5"; }},
        {"tax 3 cumulative", [&] { p.taxCheckbox(3)->click(); p.taxIsCumulativeCheckbox(3)->click(); },
         [&] { return m_client->getBool(SettingsObject::F::tax3isCumulative); }},
        {"due date", [&] { type(p.invoiceDueDateValueTextField(), QStringLiteral("-3")); },
         [&] { return m_client->invoiceDueDateValue() == -3; }},
        {"due date unit", [&] { choose(p.invoiceDueDateUnitsPopup(), 1); },
         [&] { return m_client->getInt(Client::F::invoiceDueDateUnit_data) == 1; }},
    };
    for (const Row& row : rows) {
        // A second observer, new for each row, shows that the edit is still announced to others
        // even though the pane skips its own notification.
        Observer other(*m_client);
        m_commits = 0;
        // A sentinel the pane would overwrite if it refilled itself.
        p.addressTextView()->setPlainText(QStringLiteral("sentinel"));
        row.act();
        // Delivers the queued notifications first; otherwise the sentinel would survive simply
        // because no refill had had its chance yet.
        MainQueue::drain();
        EXPECT_TRUE(row.stored()) << row.control;
        EXPECT_GE(m_commits, 1) << row.control;
        EXPECT_GE(other.changes, 1) << row.control;
        EXPECT_EQ(p.addressTextView()->toPlainText(), QStringLiteral("sentinel")) << row.control;
    }
    // Typing 87.125 as the hourly rate stored the rate without switching on the custom rate flag.
    EXPECT_EQ(m_client->usesCustomHourlyRate(), false);
}

TEST_F(ClientDetailTest, StoredValuesShowAsTheirTagsAndFillingWritesNothing)
{
    // The mileage unit 2 and the rounding method 7 are chosen to have no tag of their own in the
    // popups, while 2 is a proper tag for the due date unit.
    write([&] {
        m_client->setInt(SettingsObject::F::mileageUnit_data, 2);
        m_client->setInt(SettingsObject::F::roundMethod_data, 7);
        m_client->setShouldRoundHours(true);
        m_client->setBool(SettingsObject::F::tax1Used, true);
        m_client->setString(SettingsObject::F::tax1Name, QStringLiteral("GST"));
        m_client->setTax1Rate(*Decimal::parse(std::string_view("7.5")));
        m_client->setAddress(QStringLiteral("1 Road\nTown"));
        m_client->setInt(Client::F::invoiceDueDateUnit_data, 2);
    });
    auto shown = pane(m_client);
    // The two values without a matching item show as tag 0. This is display only: the commit count
    // below proves that the fallback is not written back over the stored 2 and 7.
    EXPECT_EQ(SettingsPane::selectedTag(shown->mileageRateUnitsPopupButton()), 0);
    EXPECT_EQ(SettingsPane::selectedTag(shown->timeRoundPopupButton()), 0);
    EXPECT_TRUE(shown->timeRoundPopupButton()->isEnabled());
    EXPECT_EQ(shown->taxNameTextField(1)->text(), QStringLiteral("GST"));
    EXPECT_EQ(shown->taxRateTextField(1)->text(), QStringLiteral("7.5"));
    EXPECT_FALSE(shown->taxNameTextField(2)->isEnabled());
    EXPECT_FALSE(shown->taxIsCumulativeCheckbox(2)->isEnabled());
    EXPECT_EQ(shown->addressTextView()->toPlainText(), QStringLiteral("1 Road\nTown"));
    EXPECT_EQ(SettingsPane::selectedTag(shown->invoiceDueDateUnitsPopup()), 2);
    // Giving the pane the client it already shows fills the controls once more, and that must not
    // be mistaken for edits either.
    shown->setDetailObject(m_client);
    settle();
    EXPECT_EQ(m_commits, 0);

    // Turning a tax off disables its fields and keeps its values.
    shown->taxCheckbox(1)->click();
    EXPECT_FALSE(shown->taxNameTextField(1)->isEnabled());
    EXPECT_FALSE(shown->taxRateTextField(1)->isEnabled());
    EXPECT_EQ(m_client->taxName(1), QStringLiteral("GST"));
    // Choosing tag 0 for a stored 2 stores 0.
    choose(shown->mileageRateUnitsPopupButton(), 0);
    // The popup already showed tag 0, so a handler that compared the choice with the shown item,
    // not with the stored value, would leave the 2 in place.
    EXPECT_EQ(m_client->getInt(SettingsObject::F::mileageUnit_data), 0);
}

TEST_F(ClientDetailTest, DueDateUnitsAreSingularOnlyForExactlyOne)
{
    auto shown = pane(m_client);
    QComboBox* units = shown->invoiceDueDateUnitsPopup();
    // Zero and negative values take the plural: 1 gives "Day", while 0, 2 and -1 give "Days". A
    // test for "less than two" would get 0 and -1 wrong.
    for (const auto& [value, singular] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        write([&] { m_client->setInvoiceDueDateValue(value); });
        settle();
        EXPECT_EQ(units->itemText(0), singular ? QStringLiteral("Day") : QStringLiteral("Days")) << value;
        EXPECT_EQ(units->itemText(2), singular ? QStringLiteral("Month") : QStringLiteral("Months")) << value;
    }
    // The same relabelling has to follow from typing in the pane, not only from a change made to
    // the client elsewhere. The last value of the loop was -1, so the titles were plural until
    // now.
    type(shown->invoiceDueDateValueTextField(), QStringLiteral("1"));
    settle();
    EXPECT_EQ(units->itemText(1), QStringLiteral("Week"));
}

TEST_F(ClientDetailTest, NumbersThatDoNotReadAreRefusedAndEmptyStoresZero)
{
    // Tax 1 and rounding are switched on so that their fields are enabled, and every number starts
    // nonzero so that a refusal can be told from an empty field stored as zero.
    write([&] {
        m_client->setHourlyRate(Decimal(40));
        m_client->setTax1Rate(Decimal(5));
        m_client->setBool(SettingsObject::F::tax1Used, true);
        m_client->setShouldRoundHours(true);
        m_client->setRoundMinutes(6);
        m_client->setInvoiceDueDateValue(14);
    });
    auto shown = pane(m_client);
    // A braced list in a range-for needs one common type. The hourly rate field has a more
    // specific type than the others, hence the cast on the first entry.
    for (QLineEdit* field : {static_cast<QLineEdit*>(shown->hourlyRateTextField()), shown->taxRateTextField(1),
                             shown->timeRoundMinuteTextField(), shown->invoiceDueDateValueTextField()}) {
        // "12abc" starts with a valid number, and "inf" and "nan" are accepted by many number
        // parsers, so each catches a different way of reading too leniently.
        for (const char* text : {"12abc", "inf", "nan"}) {
            // Taken before typing, since the refused text has to give way to exactly what the
            // field showed earlier.
            const QString before = field->text();
            type(field, QString::fromLatin1(text));
            field->clearFocus();
            settle();
            EXPECT_EQ(field->text(), before) << text;
        }
    }
    // A number too large to be kept as a rate is refused where it was typed, not dropped unseen.
    type(shown->taxRateTextField(1), QStringLiteral("1e300"));
    shown->taxRateTextField(1)->clearFocus();
    settle();
    // The mark tells the user that the entry was refused; the field itself is back to the stored
    // 5.
    EXPECT_TRUE(RefusalMark::of(shown->taxRateTextField(1)));
    EXPECT_EQ(shown->taxRateTextField(1)->text(), QStringLiteral("5"));
    // Covers all thirteen refused entries at once: three texts in each of four fields, then the
    // oversized rate.
    EXPECT_EQ(m_commits, 0);
    EXPECT_EQ(m_client->hourlyRate().toString(), "40");
    EXPECT_EQ(m_client->taxRate(1).toString(), "5");
    EXPECT_EQ(m_client->roundMinutes(), 6);
    EXPECT_EQ(m_client->invoiceDueDateValue(), 14);
    // An empty field is a valid entry meaning zero, unlike the refused texts above, so these two
    // do change the client.
    type(shown->taxRateTextField(1), QString());
    type(shown->hourlyRateTextField(), QString());
    settle();
    EXPECT_EQ(m_client->taxRate(1).toString(), "0");
    EXPECT_EQ(m_client->hourlyRate().toString(), "0");
}

TEST_F(ClientDetailTest, NumberFieldsShowWhatTheyStoredAsAnotherLaunchWould)
{
    write([&] {
        m_client->setShouldRoundHours(true);
        m_client->setBool(SettingsObject::F::tax1Used, true);
    });
    auto shown = pane(m_client);
    // What the field shows after the edit is what a relaunch shows.
    struct Case {
        QLineEdit* field;
        const char* typed;
        QString shows;
    };
    // Whole-number fields cut towards zero, so 12.7 becomes 12 and -3.9 becomes -3, not -4. A
    // value beyond the range is held at a limit: 1e20 becomes 9,000,000,000,000,000,000, which
    // still fits a signed 64-bit integer. Rates drop trailing zeros, so 7.50 shows as 7.5. The due
    // date field is used twice, and its last entry is the one checked at the end.
    const Case cases[] = {
        {shown->timeRoundMinuteTextField(), "12.7", QStringLiteral("12")},
        {shown->invoiceDueDateValueTextField(), "-3.9", QStringLiteral("-3")},
        {shown->invoiceDueDateValueTextField(), "1e20", QStringLiteral("9,000,000,000,000,000,000")},
        {shown->taxRateTextField(1), "7.50", QStringLiteral("7.5")},
    };
    for (const Case& c : cases) {
        type(c.field, QString::fromLatin1(c.typed));
        c.field->clearFocus();
        settle();
        EXPECT_EQ(c.field->text(), c.shows) << c.typed;
    }
    EXPECT_EQ(m_client->roundMinutes(), 12);
    // The client holds the limited value too, so the field is not merely showing a shortened form
    // of something larger.
    EXPECT_EQ(m_client->invoiceDueDateValue(), 9'000'000'000'000'000'000);
}

// As the sidebar's rename does: an emptied name left a blank row in the sidebar and the strip.
TEST_F(ClientDetailTest, ABlankNameIsNotStoredAndTheStoredNameShowsAgain)
{
    auto shown = pane(m_client);
    // Spaces alone count as blank just like an empty text.
    for (const char* typed : {"", "   "}) {
        type(shown->nameTextField(), QString::fromLatin1(typed));
        shown->nameTextField()->clearFocus();
        settle();
        EXPECT_EQ(m_client->name(), QStringLiteral("Acme")) << '"' << typed << '"';
        EXPECT_EQ(shown->nameTextField()->text(), QStringLiteral("Acme")) << '"' << typed << '"';
    }
    EXPECT_EQ(m_commits, 0);
    // Blankness is the only thing tested for: a name with visible characters keeps its leading and
    // trailing space.
    type(shown->nameTextField(), QStringLiteral(" Acme Two "));
    settle();
    EXPECT_EQ(m_client->name(), QStringLiteral(" Acme Two ")) << "stored as typed";
}

TEST_F(ClientDetailTest, AnotherClientShownTakesTheRefusalsAwayAlsoWhereItsValuesReadTheSame)
{
    std::shared_ptr<Client> beta = secondClient();
    // Both clients get the same settings, so the fields are enabled for each and their numbers
    // read alike. A pane that cleared the marks only when a field's text changed would leave them
    // standing.
    write([&] {
        for (const std::shared_ptr<Client>& client : {m_client, beta}) {
            client->setBool(SettingsObject::F::tax1Used, true);
            client->setShouldRoundHours(true);
        }
    });
    auto shown = pane(m_client);
    const std::vector<QLineEdit*> fields = {shown->hourlyRateTextField(), shown->taxRateTextField(1),
                                            shown->timeRoundMinuteTextField(), shown->invoiceDueDateValueTextField()};
    for (QLineEdit* field : fields) {
        type(field, QStringLiteral("12abc"));
        field->clearFocus();
        settle();
        // Without this precondition the final check would pass even if no refusal had ever been
        // marked.
        ASSERT_TRUE(RefusalMark::of(field)) << qPrintable(field->objectName());
    }
    shown->setDetailObject(beta);
    settle();
    for (QLineEdit* field : fields)
        EXPECT_FALSE(RefusalMark::of(field)) << qPrintable(field->objectName());
}

TEST_F(ClientDetailTest, TextsWiderThanTheirFieldsShowTheirStart)
{
    write([&] {
        // Sixty repeats make 300 characters, far more than a field of a 600 pixel pane can show;
        // the assertion below confirms it for the font in use.
        m_client->setName(QStringLiteral("Acme ").repeated(60));
        m_client->setBool(SettingsObject::F::tax1Used, true);
        m_client->setTax1Name(QStringLiteral("Levy ").repeated(60));
    });
    auto shown = pane(m_client);
    for (QLineEdit* field : {shown->nameTextField(), shown->taxNameTextField(1)}) {
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width()) << qPrintable(field->objectName());
        // A line edit scrolls to keep its caret in view, so position 0 means that the beginning of
        // the text is what can be read.
        EXPECT_EQ(field->cursorPosition(), 0) << qPrintable(field->objectName());
    }
}

// Left with the caret at its end, a long name read from the middle of a word until the next launch.
TEST_F(ClientDetailTest, ALongTextShowsItsStartOnceTheFieldIsLeftAndKeepsItsPlaceWhileTheWindowIsAway)
{
    // Tax 2 is given a long stored name because its field is only tabbed through, which tests the
    // caret without any typing.
    write([&] {
        m_client->setBool(SettingsObject::F::tax1Used, true);
        m_client->setBool(SettingsObject::F::tax2Used, true);
        m_client->setTax2Name(QStringLiteral("Levy ").repeated(60));
    });
    auto shown = pane(m_client);
    shown->show();
    // Widgets get real focus events only in an active window, and the rest of the test depends on
    // them.
    QApplication::setActiveWindow(shown.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    const QString typed = QStringLiteral("Northwind Traders ").repeated(20);
    for (QLineEdit* field : {shown->nameTextField(), shown->taxNameTextField(1), shown->taxNameTextField(2)}) {
        // Focus by Tab selects the whole text and puts the caret at its end. Typing therefore
        // replaces the old name, and in the field that is only passed through the caret is already
        // past 0.
        field->setFocus(Qt::TabFocusReason);
        if (field != shown->taxNameTextField(2)) // the one only passed through
            QTest::keyClicks(field, typed);
        ASSERT_GT(field->cursorPosition(), 0) << qPrintable(field->objectName());
        // Stands for the user switching to another window. The field keeps the focus within its
        // own window, so the caret has to stay where the user was typing.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(field, &away);
        EXPECT_GT(field->cursorPosition(), 0) << "the window came back to the caret";
        // Now the field is really left for another one, and only this kind of leaving brings the
        // start of the text back into view.
        shown->addressTextView()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field->cursorPosition(), 0) << qPrintable(field->text().left(20));
    }
    settle();
    // Moving the caret must not touch the text: all 360 characters are stored, the trailing space
    // included.
    EXPECT_EQ(m_client->name(), typed);
    EXPECT_EQ(shown->nameTextField()->cursorPosition(), 0);
}

TEST_F(ClientDetailTest, TextsBeingTypedAreWrittenWhenAChangeToTheClientArrivesBeforeTheEditEnds)
{
    auto shown = pane(m_client);
    shown->show();
    QApplication::setActiveWindow(shown.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    struct Case {
        QLineEdit* field;
        QString typed;
        std::function<QString()> stored;
    };
    // Switches tax 1 on while the pane is already shown; the settle after it lets the tax name
    // field become enabled before it is given the focus.
    write([&] {
        m_client->setBool(SettingsObject::F::tax1Used, true);
    });
    settle();
    const Case cases[] = {
        {shown->nameTextField(), QStringLiteral("Echo Corp"), [&] { return m_client->name(); }},
        {shown->taxNameTextField(1), QStringLiteral("Levy"), [&] { return m_client->taxName(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.field->objectName()));
        c.field->setFocus(Qt::TabFocusReason);
        c.field->selectAll();
        // Keystrokes alone do not end the edit, so the field now differs from the client. The job
        // added next changes the client, and a refill from it would put the old name back over the
        // typed one.
        QTest::keyClicks(c.field, c.typed);
        // New Job from the keyboard: the sidebar adds a job to the client, then its title editor
        // takes the focus.
        write([&] { Job::create(*m_client, false, *m_db, 0); });
        // Ends the edit only after the change has been made, the order in which the typed text
        // would be lost if the pane did not write it.
        c.field->clearFocus();
        settle();
        // Both sides are compared, since a text kept on screen but not stored would vanish at the
        // next refill, and the reverse would show a stale name.
        EXPECT_EQ(c.stored(), c.typed);
        EXPECT_EQ(c.field->text(), c.typed);
    }
}

TEST_F(ClientDetailTest, ANewClientHasItsWholeNameSelectedOthersDoNot)
{
    // The match is exact and minds case: "New Client 2" and "new client" are treated as names the
    // user chose.
    for (const auto& [name, selected] : {std::pair{"New Client", true}, {"New Client 2", false}, {"new client", false}}) {
        write([&] { m_client->setName(QString::fromLatin1(name)); });
        // A pane of its own for each name, so that focus or a selection left by one round cannot
        // pass for the result of the next.
        ClientDetailViewController shown;
        shown.show();
        shown.setDetailObject(m_client);
        MainQueue::drain();
        EXPECT_EQ(shown.focusWidget() == shown.nameTextField(), selected) << name;
        EXPECT_EQ(shown.nameTextField()->selectedText() == QString::fromLatin1(name), selected) << name;
    }
}

TEST_F(ClientDetailTest, TabGoesFromFieldToFieldAndNeverStopsOnTheScrollingArea)
{
    auto shown = pane(m_client);
    shown->show();
    QApplication::setActiveWindow(shown.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    shown->nameTextField()->setFocus(Qt::TabFocusReason);
    // Each press goes to whichever widget holds the focus at that moment, so the loop follows the
    // real Tab chain. The null check comes before the next press, which needs a widget to go to.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << step;
        EXPECT_EQ(qobject_cast<QScrollArea*>(focus), nullptr) << step; // a stop that shows nothing
    }
}

TEST_F(ClientDetailTest, ANameOnlyChangeUpdatesTheNameAnyOtherRefillsThePane)
{
    auto shown = pane(m_client);
    shown->addressTextView()->setPlainText(QStringLiteral("sentinel"));
    // Sets the name field by itself, which the pane answers by updating just the name, so the
    // sentinel stays. The setName call further down counts as more than a name-only change and
    // refills everything; the client has no address yet, so the sentinel gives way to an empty
    // text.
    write([&] { m_client->setString(Client::F::name, QStringLiteral("Renamed")); });
    MainQueue::drain();
    EXPECT_EQ(shown->nameTextField()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(shown->addressTextView()->toPlainText(), QStringLiteral("sentinel"));
    write([&] { m_client->setName(QStringLiteral("Both")); });
    MainQueue::drain();
    EXPECT_EQ(shown->addressTextView()->toPlainText(), QString());
    shown->addressTextView()->setPlainText(QStringLiteral("sentinel"));
    write([&] { m_client->setAddress(QStringLiteral("Elsewhere")); });
    MainQueue::drain();
    EXPECT_EQ(shown->addressTextView()->toPlainText(), QStringLiteral("Elsewhere"));
}

TEST_F(ClientDetailTest, TheTemplatePopUpListsBuiltInsThenUserTemplatesAndFallsBackToTheFirst)
{
    std::shared_ptr<Account> account = m_delegate->account();
    std::shared_ptr<InvoiceTemplate> mine;
    write([&] { mine = InvoiceTemplate::createUserTemplate(*account, 0, *m_db); mine->setName(QStringLiteral("Mine")); });
    auto shown = pane(m_client);
    QComboBox* popup = shown->invoiceTemplatePopUpButton();
    // Built from the account's own list, so the test holds whatever the built-in templates are
    // called or however many there are.
    QStringList expected;
    for (const auto& builtIn : account->defaultInvoiceTemplates())
        expected << builtIn->name();
    expected << QStringLiteral("-") << QStringLiteral("Mine");
    EXPECT_EQ(templateTitles(popup), expected);
    EXPECT_EQ(popup->currentIndex(), 0) << "a client without a template shows the first";
    // The first template is shown as a fallback only; displaying it must not store it as the
    // client's choice.
    EXPECT_FALSE(m_client->defaultInvoiceTemplate());

    const int mineIndex = popup->findText(QStringLiteral("Mine"));
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    popup->setCurrentIndex(mineIndex);
    emit popup->activated(mineIndex);
    EXPECT_EQ(m_client->defaultInvoiceTemplate(), mine);
    // A rename anywhere rebuilds the menu a turn later, keeping the choice.
    write([&] { mine->setName(QStringLiteral("Mine, renamed")); });
    // The rebuilt menu has to find the chosen template again by what it is, since its title has
    // changed.
    settle();
    EXPECT_EQ(popup->currentText(), QStringLiteral("Mine, renamed"));
    // The chosen template gone: the first item again.
    write([&] { account->invoiceTemplates().removeAt(0); m_db->remove(mine); });
    settle();
    EXPECT_EQ(popup->currentIndex(), 0);
    // The divider stays at the end of the list even when no user template follows it.
    EXPECT_EQ(templateTitles(popup).last(), QStringLiteral("-"));
}

TEST_F(ClientDetailTest, ADeletedClientEmptiesTheControlsAndLaterEditsWriteNothing)
{
    // Values other than those of an empty pane, so that the checks can tell a cleared control from
    // one that still shows the client.
    write([&] {
        m_client->setShouldRoundHours(true);
        m_client->setRoundMinutes(15);
        m_client->setInvoiceDueDateValue(30);
    });
    auto shown = pane(m_client);
    // An edit is made just before the client is deleted, with no settling in between, so the pane
    // has to cope with both together.
    QTest::keyClicks(shown->nameTextField(), QStringLiteral("x"));
    emit shown->nameTextField()->editingFinished();
    write([&] { m_client->deleteFromDatabase(*m_db); });
    settle();
    EXPECT_FALSE(shown->detailObject());
    EXPECT_EQ(shown->nameTextField()->text(), QString());
    // Minutes fall back to 1, neither to the 15 shown before nor to an empty field.
    EXPECT_EQ(shown->timeRoundMinuteTextField()->text(), QStringLiteral("1"));
    EXPECT_FALSE(shown->timeRoundCheckbox()->isChecked());
    EXPECT_FALSE(shown->timeRoundPopupButton()->isEnabled());
    EXPECT_EQ(shown->invoiceDueDateValueTextField()->text(), QStringLiteral("30")) << "the due date keeps what it showed";
    EXPECT_EQ(shown->invoiceSchemePreviewTextField()->text(), QString());
    // The rate field holds a reference to the client of its own, which has to be let go as well.
    EXPECT_FALSE(shown->hourlyRateTextField()->client());
}

TEST_F(ClientDetailTest, EditsStayWithTheClientTheyWereMadeForAndAGoneClientGetsNone)
{
    std::shared_ptr<Client> beta = secondClient();
    auto shown = pane(m_client);
    shown->taxCheckbox(1)->click();
    type(shown->nameTextField(), QStringLiteral("Acme Renamed"));
    type(shown->taxNameTextField(1), QStringLiteral("Levy"));
    // The switch comes right after typing, before anything has settled. The texts belong to the
    // first client and must reach it, not the one now shown.
    shown->setDetailObject(beta);
    settle();
    EXPECT_EQ(m_client->name(), QStringLiteral("Acme Renamed"));
    EXPECT_EQ(m_client->taxName(1), QStringLiteral("Levy"));
    EXPECT_EQ(beta->name(), QStringLiteral("Beta"));
    EXPECT_EQ(shown->nameTextField()->text(), QStringLiteral("Beta"));

    // The client is deleted before the edit settles, and another one is then shown. "Lost" has no
    // owner left and must not land on the client that takes its place.
    type(shown->nameTextField(), QStringLiteral("Lost"));
    write([&] { beta->deleteFromDatabase(*m_db); });
    shown->setDetailObject(m_client);
    settle();
    EXPECT_EQ(m_client->name(), QStringLiteral("Acme Renamed"));
}

TEST_F(ClientDetailTest, APictureIsChosenShownRemovedAndALateLoadForAnotherClientIsDropped)
{
    // The record exists before any picture is chosen; choosing and removing change its contents,
    // not the link to it.
    std::shared_ptr<StoredImage> record = m_client->clientImage();
    ASSERT_TRUE(record);
    auto shown = pane(m_client);
    shown->show();
    const QString before = record->imageUUID();

    // Sets the answer that the open panel gives when the button is clicked, so no dialog needs a
    // user.
    m_openPanel.answer = pictureFile(QStringLiteral("red.png"), Qt::red, {900, 600});
    shown->choosePictureButton()->click();
    settle();
    // A new picture gets a new identifier, and a file for it exists on disk. The stored copy is
    // scaled down: 900 pixels wide becomes 512.
    EXPECT_NE(record->imageUUID(), before);
    EXPECT_TRUE(QFile::exists(record->fileURL()));
    EXPECT_EQ(QImage(record->fileURL()).width(), 512);
    EXPECT_EQ(shown->thumbnailButton()->tile().picture().pixelColor(5, 5), QColor(Qt::red));

    // A file that does not read as a picture keeps the one there is.
    const QString kept = record->imageUUID();
    // The name ends in .png but the content is no image, so the refusal has to come from reading
    // the file.
    QFile junk(m_folder + QStringLiteral("/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    m_openPanel.answer = junk.fileName();
    shown->choosePictureButton()->click();
    settle();
    EXPECT_EQ(record->imageUUID(), kept);
    EXPECT_FALSE(shown->thumbnailButton()->tile().picture().isNull());

    // Giving another client before the read ends: its placeholder, never this picture.
    std::shared_ptr<Client> beta = secondClient();
    // There is deliberately no settle between the two calls: the first client's picture is still
    // to be delivered when the second client is shown.
    shown->setDetailObject(m_client);
    shown->setDetailObject(beta);
    settle();
    EXPECT_TRUE(shown->thumbnailButton()->tile().picture().isNull());

    // Going back brings the picture again, so the empty tile before it belonged to the other
    // client and nothing was lost.
    shown->setDetailObject(m_client);
    settle();
    EXPECT_FALSE(shown->thumbnailButton()->tile().picture().isNull());
    shown->removePictureButton()->click();
    settle();
    EXPECT_TRUE(shown->thumbnailButton()->tile().picture().isNull());
    EXPECT_EQ(m_client->clientImage(), record) << "the record stays linked";
}

// A long literal in the format widened the whole pane past its window: every field's end and
// the Customize button were scrolled out of sight.
TEST_F(ClientDetailTest, ALongPreviewIsElidedAndLeavesThePaneItsWidth)
{
    // The 264 characters contain no space, so the label has no place to break between words and
    // would ask for their full width.
    const QString literal = QStringLiteral("Zuercher-Kantonalbank-Beratungsgesellschaft-").repeated(6);
    write([&] { m_client->invoiceNumberFormat()->setFormatTokens({literal}); });
    auto shown = pane(m_client);
    shown->show();
    settle();
    auto* preview = qobject_cast<ElidedLabel*>(shown->invoiceSchemePreviewTextField());
    ASSERT_TRUE(preview);
    // The full text stays available from text(); only what is drawn is shortened and ends in an
    // ellipsis character.
    EXPECT_EQ(preview->text(), literal);
    EXPECT_TRUE(preview->shownText().endsWith(QChar(0x2026)));
    QScrollArea* scroll = shown->scrollView();
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // The button's corner is translated into viewport coordinates, so the comparison tells whether
    // it can be seen without scrolling sideways.
    const QRect button(shown->customizeButton()->mapTo(scroll->viewport(), QPoint(0, 0)), shown->customizeButton()->size());
    EXPECT_LE(button.right(), scroll->viewport()->rect().right());
}

TEST_F(ClientDetailTest, ThePreviewShowsTodaysNumberAndAClientWithoutAFormatShowsNone)
{
    auto shown = pane(m_client);
    ASSERT_TRUE(m_client->invoiceNumberFormat());
    DateFormatter formatter;
    formatter.setPattern(m_client->invoiceNumberFormat()->invoiceNumberPattern());
    EXPECT_EQ(shown->invoiceSchemePreviewTextField()->text(), formatter.format(Clock::now()));
    EXPECT_FALSE(shown->invoiceSchemePreviewTextField()->text().isEmpty());
    // Remembered so that the check further down can prove that previewing a number does not use
    // one up.
    const QString counter = m_client->nextInvoiceNumber();

    std::shared_ptr<Client> beta = secondClient();
    write([&] {
        // Held in a local pointer because the client's link is cleared first, and the record is
        // still needed to remove it from the database.
        std::shared_ptr<InvoiceNumberFormatter> format = beta->invoiceNumberFormat();
        beta->setInvoiceNumberFormat(nullptr);
        m_db->remove(format);
    });
    shown->setDetailObject(beta);
    settle();
    EXPECT_EQ(shown->invoiceSchemePreviewTextField()->text(), QString());
    EXPECT_EQ(m_client->nextInvoiceNumber(), counter);
    // Without a format the sheet opens empty and stores nothing.
    shown->customizeButton()->click();
}

} // namespace tessary::test

namespace tessary::test {

TEST_F(ClientDetailTest, TheKeptRegionMenuFollowsEachClientAndWritesToTheOneShown)
{
    const std::shared_ptr<Client> other = secondClient();
    write([&] {
        m_client->setFormatRegionIdentifier(QStringLiteral("en_US"));
        other->setFormatRegionIdentifier(QStringLiteral("de_DE"));
    });
    auto shown = pane(m_client);
    // The same section object serves every client below, so its button and menu must be brought up
    // to date rather than rely on being made anew.
    FormatRegionSection& section = shown->formatRegionSection();
    // Returns to the first region at the end, which catches a menu that is right when first filled
    // but stale on its second use.
    for (const auto& [client, region] : {std::pair{other, QStringLiteral("Germany")}, std::pair{m_client, QStringLiteral("United States")},
                                         std::pair{other, QStringLiteral("Germany")}}) {
        shown->setDetailObject(client);
        settle();
        EXPECT_EQ(section.regionPopupButton()->text(), region);
        ASSERT_TRUE(section.regionMenu());
        // The menu opens with the current region, followed by one entry for each category, hence
        // the 1 added to the count.
        EXPECT_EQ(section.regionMenu()->actions().first()->text(), region);
        EXPECT_EQ(section.regionMenu()->actions().size(), 1 + static_cast<qsizetype>(FormatRegions::categories().size()));
    }
    // An item of the kept menu writes to the client now shown.
    QAction* france = nullptr;
    // Regions sit one level down, inside the submenus; a top-level item without a submenu, such as
    // the current region, is passed over.
    for (QAction* continent : section.regionMenu()->actions())
        if (QMenu* submenu = continent->menu())
            for (QAction* item : submenu->actions())
                if (item->text() == QStringLiteral("France"))
                    france = item;
    ASSERT_TRUE(france);
    france->trigger();
    settle();
    // The loop ended on this client, so it must receive the choice while the other keeps en_US.
    // Only the region suffix is compared, leaving the language part open.
    EXPECT_TRUE(other->formatRegionIdentifier().endsWith(QStringLiteral("_FR")));
    EXPECT_EQ(m_client->formatRegionIdentifier(), QStringLiteral("en_US"));
}

} // namespace tessary::test
