/*
 * Checks how a currency field formats its value, follows the format settings of a client and reads
 * typed text. Setting a client changes the formatter at once, but watching the client starts on
 * the next turn of the main queue, so tests drain the queue before they rely on it. Changes to a
 * client go through write(), and another drain brings them to the field. Text that can't be read
 * leaves the value alone and puts a refusal mark on the field.
 */
#include "controls/CurrencyTextField.h"
#include "controls/RefusalMark.h"
#include "model/Client.h"
#include "model/support/ModelTest.h"
#include "platform/Locale.h"
#include <QSignalSpy>
#include <QTest>

using namespace tessary;

namespace {

class CurrencyTextFieldTest : public test::ModelTest {
protected:
    std::shared_ptr<Client> makeClient(const QString& region, NumberFormatter::Style style)
    {
        auto client = std::make_shared<Client>();
        write([&] {
            m_db->add(client);
            client->setFormatRegionIdentifier(region);
            client->setCurrencyFormatStyle(style);
        });
        return client;
    }

    // Dereferences the parse result unchecked, so it is only for literals that are valid numbers.
    static Decimal amount(const char* text) { return *Decimal::parse(std::string_view(text)); }
};

} // namespace

TEST_F(CurrencyTextFieldTest, WithoutAClientFormatsInTheCurrentLocale)
{
    CurrencyTextField field;
    // The expected text comes from a formatter of its own, not a literal, so the test holds in
    // whatever region it runs.
    NumberFormatter expected;
    expected.setStyle(NumberFormatter::Style::Currency);
    field.setValue(amount("1234.5"));
    EXPECT_EQ(field.text(), expected.format(amount("1234.5")));
    EXPECT_EQ(field.formatter().localeIdentifier(), Locale::currentIdentifier());
}

TEST_F(CurrencyTextFieldTest, AnAmountWiderThanTheFieldShowsItsSignAndLeadingDigits)
{
    CurrencyTextField field;
    field.resize(60, field.sizeHint().height());
    field.setValue(amount("-123456789012345678"));
    // Makes sure the amount really overflows the field; if it fitted, the cursor check would prove
    // nothing.
    ASSERT_GT(field.fontMetrics().horizontalAdvance(field.text()), field.width());
    // A line edit scrolls to keep its cursor visible, so position 0 keeps the sign and the leading
    // digits in view.
    EXPECT_EQ(field.cursorPosition(), 0);
}

TEST_F(CurrencyTextFieldTest, TwoClientsInOneTurnLeaveOneObservationOfTheLast)
{
    auto first = makeClient("en_US", NumberFormatter::Style::Currency);
    auto second = makeClient("de_DE", NumberFormatter::Style::Currency);
    CurrencyTextField field;
    field.setValue(amount("12.5"));
    field.setClient(first);
    field.setClient(second);
    EXPECT_EQ(field.text(), "12,50\u00a0\u20ac"); // the formatter follows at once
    EXPECT_EQ(field.observedClient(), nullptr);   // the observation on the next turn
    MainQueue::drain();
    EXPECT_EQ(field.observedClient(), second);

    // The first client was replaced before the queue ran, so its change must not reach the field.
    // If its observation had been started all the same, the text would turn to yen here.
    write([&] { first->setFormatRegionIdentifier("ja_JP"); });
    MainQueue::drain();
    EXPECT_EQ(field.text(), "12,50\u00a0\u20ac");
    write([&] { second->setFormatRegionIdentifier("en_US"); });
    MainQueue::drain();
    EXPECT_EQ(field.text(), "$12.50");
}

TEST_F(CurrencyTextFieldTest, FollowsFormatChangesOnlyOfTheClient)
{
    auto client = makeClient("en_US", NumberFormatter::Style::Currency);
    CurrencyTextField field;
    field.setClient(client);
    field.setValue(amount("-12.5"));
    MainQueue::drain();
    EXPECT_EQ(field.text(), "-$12.50");

    write([&] { client->setCurrencyFormatStyle(NumberFormatter::Style::CurrencyAccounting); });
    MainQueue::drain();
    EXPECT_EQ(field.text(), "($12.50)");

    write([&] { client->setFormatRegionIdentifier("de_CH"); });
    MainQueue::drain();
    EXPECT_EQ(field.formatter().localeIdentifier(), "de_CH");

    // A name change leaves the formatter alone; text typed meanwhile is kept.
    field.setText("typed");
    write([&] { client->setName("Acme"); });
    MainQueue::drain();
    EXPECT_EQ(field.text(), "typed");
}

TEST_F(CurrencyTextFieldTest, DeletingTheClientKeepsTheLastFormatting)
{
    auto client = makeClient("de_DE", NumberFormatter::Style::CurrencyISOCode);
    CurrencyTextField field;
    field.setClient(client);
    MainQueue::drain();
    write([&] { m_db->remove(client); });
    MainQueue::drain();
    EXPECT_EQ(field.client(), nullptr);
    EXPECT_EQ(field.observedClient(), nullptr);
    // A new value after the deletion still comes out in the German ISO code style, so the
    // formatter doesn't depend on the client being alive.
    field.setValue(amount("3"));
    EXPECT_EQ(field.text(), "3,00\u00a0EUR");
}

TEST_F(CurrencyTextFieldTest, TypedTextThatDoesNotReadKeepsValueAndText)
{
    auto client = makeClient("en_US", NumberFormatter::Style::Currency);
    CurrencyTextField field;
    field.setClient(client);
    field.setValue(amount("10"));
    QSignalSpy edited(&field, &CurrencyTextField::valueEdited);

    struct Case {
        const char* typed;
        // Empty for refused text and for an emptied field alike; the loop tells the two apart by
        // whether the typed text is empty.
        std::optional<std::string> value; // none: refused
        const char* shown;
    };
    // The rows run in order on one field, so each starts from what the last one left. The refused
    // rows must all keep the 12 from the second row, and the final empty row must also clear the
    // mark left by the row before it.
    const Case cases[] = {
        {"1,234.565", "1234.565", "$1,234.56"}, // the exact value is kept, the text rounds half to even
        {"12", "12", "$12.00"},
        {"twelve", std::nullopt, "twelve"},
        {"$5.5x", std::nullopt, "$5.5x"},
        {"abc", std::nullopt, "abc"},
        {"1e400", std::nullopt, "1e400"},
        {"\u20ac12.50", std::nullopt, "\u20ac12.50"},
        {"12,50", std::nullopt, "12,50"}, // not 1,250: English groups three digits
        {"", std::nullopt, ""},           // an emptied field has no value
    };
    int edits = 0;
    for (const Case& c : cases) {
        const std::optional<Decimal> before = field.value();
        field.setText(QString::fromUtf8(c.typed));
        // QLineEdit::setText() resets the modified flag, so it is set afterwards to make the text
        // look typed by the user.
        field.setModified(true);
        emit field.editingFinished();
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown)) << c.typed;
        const bool reads = c.value || std::string_view(c.typed).empty();
        const RefusalMark* mark = RefusalMark::of(&field);
        EXPECT_EQ(mark != nullptr, !reads) << c.typed;
        if (mark) {
            EXPECT_TRUE(mark->reason().contains(QString::fromUtf8(c.typed))) << mark->reason().toStdString();
        }
        if (reads) {
            ++edits;
            // Stops on a missing signal, since last() below needs at least one entry. The count
            // rises only for rows that read, so it ends at 3.
            ASSERT_EQ(edited.count(), edits) << c.typed;
            const auto sent = edited.last().at(0).value<std::optional<Decimal>>();
            EXPECT_EQ(sent.has_value(), c.value.has_value());
            if (c.value) {
                EXPECT_EQ(sent->toStdString(), *c.value);
                EXPECT_EQ(field.value()->toStdString(), *c.value);
            }
        } else {
            EXPECT_EQ(edited.count(), edits) << c.typed;
            // Refused text stays visible for correction, while the value behind it is still the
            // one from before.
            EXPECT_EQ(field.value(), before) << c.typed;
        }
    }
}
