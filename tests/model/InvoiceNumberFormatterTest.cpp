/*
 * Checks how invoice numbers are built from a list of tokens: literals, date parts and counters
 * become one date pattern, the pattern is rendered for the clock's current day, and the counters
 * in use move on. The plain tests cover the pieces without a client: counting up a string, the
 * format object and the stored list of tokens. The fixture tests then run the whole path on a
 * client and its profile, changing them inside write blocks. The clock and the global counter sit
 * outside those objects, so a test sets or removes them itself where its expected values depend on
 * them.
 */
#include "ClientModelTest.h"
#include "model/FormatTokenList.h"
#include "platform/PropertyList.h"

namespace tessary {
namespace {

using Type = DateFormatObjectType;
using Option = DateFormatOptionType;
using Tokens = std::vector<InvoiceNumberToken>;

// The last argument is hideMenu, false here even for counters, whose reset value is true. Tests
// that compare with a stored default therefore build the object directly instead of calling this.
InvoiceNumberToken token(Type type, Option option = Option::short_)
{
    return InvoiceNumberFormatObject(type, option, false);
}

// Decodes as UTF-8, so literals beyond ASCII keep their characters; the QString then converts to a
// token holding a literal.
InvoiceNumberToken text(const char* literal)
{
    return QString::fromUtf8(literal);
}

class InvoiceNumberFormatterTest : public test::ClientModelTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the client is created on top of what it prepares.
        ClientModelTest::SetUp();
        write([&] { m_client = newClient(); });
    }
    // Sets the client's tokens and counters and issues one number, all in one write.
    QString issue(const Tokens& tokens, const QString& clientCounter = QStringLiteral("0001"),
                  const QString& profileCounter = QStringLiteral("0001"))
    {
        // Filled through the reference capture, so it holds the issued number once write has run
        // the block.
        QString number;
        write([&] {
            // Tokens and counters must be in place before issuing, which reads both and then moves
            // the counters. The default arguments overwrite whatever an earlier call left, but the
            // global counter is not set here and carries on from call to call.
            m_client->invoiceNumberFormat()->setFormatTokens(tokens);
            m_client->setNextInvoiceNumber(clientCounter);
            m_profile->setNextInvoiceNumber(profileCounter);
            number = m_client->issueNextInvoiceNumber();
        });
        return number;
    }

    // Made anew for each test by SetUp; tests reach the format under test through it.
    std::shared_ptr<Client> m_client;
};

// The cases fit one rule: read the text as a signed 64-bit decimal, take 1 if that fails, add one,
// and pad with zeros to the old length in characters. So "abc" counts as 1 and gives "002", while
// "-1" gives 0, padded to "00". A leading plus is accepted but surrounding spaces are not. A value
// one above the 64-bit maximum is unreadable too, hence 2 padded to 19 characters.
TEST(IncrementedNumberString, CountsUpKeepingTheWidth)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0099", "0100"},
        {"9999", "10000"},
        {"0007", "0008"},
        {"", "2"},
        {"abc", "002"},
        {"+7", "08"},
        {"-5", "-4"},
        {"-1", "00"},
        {" 7", "02"},
        {"7 ", "02"},
        {"+-7", "002"},
        {"+", "2"},
        {"0x10", "0002"},
        {"\u0663", "2"},          // an Arabic-Indic digit is no decimal digit here
        {"\U0001F600\U0001F600", "02"}, // two characters, whatever their UTF-16 length
        {"9223372036854775808", "0000000000000000002"},
        {"-9223372036854775808", "-9223372036854775807"},
        // the largest value cannot go higher and stays
        {"9223372036854775807", "9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(incrementedNumberString(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(FormatObject, OptionsAndDisplayTexts)
{
    const struct {
        Type type;
        Option option;
        bool hideMenu;
    } resets[] = {{Type::month, Option::long_, false},          {Type::year, Option::medium, false},
                  {Type::day, Option::medium, false},           {Type::clientNumber, Option::short_, true},
                  {Type::profileNumber, Option::short_, true}, {Type::globalNumber, Option::short_, true}};
    for (const auto& c : resets) {
        // Starts from veryshort and the opposite hideMenu, values that no row expects, so a check
        // passes only if resetOption really wrote both.
        InvoiceNumberFormatObject object(c.type, Option::veryshort, !c.hideMenu);
        object.resetOption();
        EXPECT_EQ(object.formatOption(), c.option) << static_cast<int>(c.type);
        EXPECT_EQ(object.hideMenu(), c.hideMenu) << static_cast<int>(c.type);
    }

    // Noon UTC keeps the day at the fifth in time zones up to twelve hours behind and nearly
    // twelve ahead.
    Clock::setNow(Date(1'741'176'000)); // 5 March 2025, 12:00 UTC
    EXPECT_EQ(InvoiceNumberFormatObject(Type::clientNumber, Option::long_, true).displayString(), "Client #");
    EXPECT_EQ(InvoiceNumberFormatObject(Type::profileNumber, Option::short_, true).displayString(), "Profile #");
    EXPECT_EQ(InvoiceNumberFormatObject(Type::globalNumber, Option::short_, true).displayString(), "Global #");
    EXPECT_EQ(InvoiceNumberFormatObject(Type::month, Option::short_, false).displayString(), "03");
    // the editor shows a medium year with four digits, the pattern too
    EXPECT_EQ(InvoiceNumberFormatObject(Type::year, Option::medium, false).displayString(), "2025");
    // Display and pattern differ for this option: the editor shows 2025, while the pattern table
    // further down expects yy and so 25. The two mappings can't be merged without changing one of
    // them.
    EXPECT_EQ(InvoiceNumberFormatObject(Type::year, Option::veryshort, false).displayString(), "2025");
    EXPECT_EQ(InvoiceNumberFormatObject(Type::year, Option::short_, false).displayString(), "25");
    EXPECT_EQ(InvoiceNumberFormatObject(Type::day, Option::veryshort, false).displayString(), "5");
    // Hands the clock back, so that the fixed time does not reach later tests.
    Clock::reset();
}

TEST_F(InvoiceNumberFormatterTest, DefaultFormatIsOneClientCounterInABinaryList)
{
    const auto format = m_client->invoiceNumberFormat();
    ASSERT_TRUE(format);
    // A format reports one direct owner: a client's format has no profile of its own, although it
    // can still reach the counter of the client's profile.
    EXPECT_EQ(format->client(), m_client);
    EXPECT_FALSE(format->profile());
    EXPECT_EQ(m_profile->invoiceNumberFormat()->profile(), m_profile);
    EXPECT_FALSE(m_profile->invoiceNumberFormat()->client());
    const Tokens oneClientCounter = {InvoiceNumberFormatObject(Type::clientNumber, Option::short_, true)};
    EXPECT_EQ(format->formatTokens(), oneClientCounter);
    EXPECT_EQ(m_profile->invoiceNumberFormat()->formatTokens(), oneClientCounter);

    // The stored shape is an array of dictionaries. A format object sits under the key
    // formatObject with exactly three fields, so both the key names and the value types are part
    // of the saved format.
    const QByteArray stored = format->formatTokensData();
    EXPECT_TRUE(stored.startsWith("bplist00"));
    const auto root = PropertyList::read(stored);
    // The assertions stop the test before a missing value is dereferenced. The pointers taken
    // below lead into root, which has to outlive them.
    ASSERT_TRUE(root && root->array());
    ASSERT_EQ(root->array()->size(), 1u);
    const auto* entry = root->array()->front().dictionary();
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->size(), 1u);
    const PropertyList* object = root->array()->front().valueForKey(QStringLiteral("formatObject"));
    ASSERT_TRUE(object && object->dictionary());
    EXPECT_EQ(object->dictionary()->size(), 3u);
    // The enum values themselves are stored, 3 for clientNumber and 0 for short_. Renumbering
    // either enum would change the meaning of lists already saved.
    EXPECT_EQ(object->valueForKey(QStringLiteral("formatType"))->integer(), 3);
    EXPECT_EQ(object->valueForKey(QStringLiteral("formatOption"))->integer(), 0);
    EXPECT_EQ(object->valueForKey(QStringLiteral("hideMenu"))->boolean(), true);
}

TEST(FormatTokenList, EveryTokenSurvivesTheStoredForm)
{
    // An empty literal and characters beyond ASCII are included because both must come back
    // unchanged, not be dropped or altered.
    Tokens tokens = {text("O'Brien-"), text(""), text("Ünïcode ✓"), token(Type::year, Option::medium),
                     InvoiceNumberFormatObject(Type::globalNumber, Option::long_, true)};
    // Adds all 24 pairs of six types and four options. hideMenu is true for options 1 and 3, so
    // each type is stored with both flag values.
    for (int type = 0; type <= 5; ++type)
        for (int option = 0; option <= 3; ++option)
            tokens.push_back(InvoiceNumberFormatObject(static_cast<Type>(type), static_cast<Option>(option), option % 2));
    const auto data = FormatTokenList::encode(tokens);
    ASSERT_TRUE(data);
    // Comparing whole vectors checks the order as well, which decides how the number reads.
    EXPECT_EQ(FormatTokenList::decode(*data), tokens);
    // an XML list is a property list too
    EXPECT_EQ(FormatTokenList::decode(PropertyList::read(*data)->toXml()), tokens);
}

TEST(FormatTokenList, AnythingButAWellFormedListReadsEmpty)
{
    using Dict = PropertyList::Dictionary;
    using Array = PropertyList::Array;
    // Takes property list values rather than enums, so that a row can supply a wrong type or a
    // number out of range.
    const auto formatObject = [](PropertyList type, PropertyList option, PropertyList hide) {
        return Dict{{QStringLiteral("formatObject"),
                     Dict{{QStringLiteral("formatType"), type}, {QStringLiteral("formatOption"), option},
                          {QStringLiteral("hideMenu"), hide}}}};
    };
    // The well-formed entry. Beside a broken one it shows that a single bad entry empties the
    // whole list instead of being left out.
    const Dict good = formatObject(3, 0, true);
    const Dict lacksHideMenu = {{QStringLiteral("formatObject"),
                                 Dict{{QStringLiteral("formatType"), 3}, {QStringLiteral("formatOption"), 0}}}};
    // The numbers 6, -1 and 4 lie just outside the accepted ranges, 0 to 5 for types and 0 to 3
    // for options. Value types are strict as well: the text "3", the real 3.0 and an integer 1 for
    // the flag are refused, not converted.
    const struct {
        const char* what;
        PropertyList list;
    } broken[] = {
        {"top level is a dictionary", PropertyList(good)},
        {"entry is a number", PropertyList(Array{good, 5})},
        {"formatObject lacks hideMenu", PropertyList(Array{good, lacksHideMenu})},
        {"formatType 6", PropertyList(Array{formatObject(6, 0, true)})},
        {"formatType -1", PropertyList(Array{formatObject(-1, 0, true)})},
        {"formatOption 4", PropertyList(Array{formatObject(3, 4, true)})},
        {"formatType as text", PropertyList(Array{formatObject("3", 0, true)})},
        {"formatType as real", PropertyList(Array{formatObject(3.0, 0, true)})},
        {"hideMenu as integer", PropertyList(Array{formatObject(3, 0, 1)})},
        {"formatObject is an array", PropertyList(Array{Dict{{QStringLiteral("formatObject"), Array{3, 0, true}}}})},
        {"stringValue is data", PropertyList(Array{Dict{{QStringLiteral("stringValue"), QByteArray("x")}}})},
    };
    for (const auto& c : broken)
        EXPECT_TRUE(FormatTokenList::decode(c.list.toBinary()).empty()) << c.what;
    // Bytes that are not a complete list must also read as empty. Chopping three bytes damages the
    // trailer at the end of a binary property list, which a reader needs to find the objects.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("bplist00"), QByteArray("garbage"),
                                    PropertyList(Array{good}).toBinary().chopped(3)})
        EXPECT_TRUE(FormatTokenList::decode(bytes).empty()) << bytes.toHex().constData();

    // an entry with neither key is skipped; a literal wins over an object beside it
    Dict both = good;
    both.emplace(QStringLiteral("stringValue"), "lit");
    // Three entries go in and two tokens come out: the unknown key is passed over without emptying
    // the list, the second gives "lit", and the third gives the client counter.
    const Tokens read = FormatTokenList::decode(PropertyList(Array{Dict{{QStringLiteral("other"), 1}}, both, good}).toBinary());
    EXPECT_EQ(read, (Tokens{text("lit"), InvoiceNumberFormatObject(Type::clientNumber, Option::short_, true)}));
}

TEST_F(InvoiceNumberFormatterTest, NumbersFromDatesAndCounters)
{
    Clock::setNow(berlin(2025, 3, 5));
    // The year gives 2025, the literal a dash and the counter 0042. Afterwards the client stands
    // at 0043 and the unused profile counter is unchanged, but the global counter has moved
    // although no token names it.
    EXPECT_EQ(issue({token(Type::year, Option::medium), text("-"), token(Type::clientNumber)}, QStringLiteral("0042")),
              "2025-0042");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0043");
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "0001");
    EXPECT_EQ(globalCounter(), "0002");

    // Without a stored value the global counter starts again at 0001, which the next issued number
    // relies on.
    UserDefaults::standard().removeObjectForKey(globalKey());
    Clock::setNow(berlin(2025, 1, 7));
    // The tokens from the first issue are still set, now with the counter at 0043. The dash and
    // the counter are neighbours and share one quoted run.
    EXPECT_EQ(m_client->invoiceNumberFormat()->invoiceNumberPattern(), "yyyy'-0043'");
    EXPECT_EQ(issue({token(Type::day, Option::short_), text("/"), token(Type::globalNumber)}), "7/0001");
    EXPECT_EQ(globalCounter(), "0002");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0001"); // the format does not use it

    // Both counters are used, so all three move: profile 12 to 13, client 0001 to 0002 and global
    // 0002 to 0003. Each keeps its own width, as 12 followed by 0001 shows.
    EXPECT_EQ(issue({token(Type::profileNumber), token(Type::clientNumber)}, QStringLiteral("0001"), QStringLiteral("12")),
              "120001");
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "13");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0002");
    EXPECT_EQ(globalCounter(), "0003");
}

TEST_F(InvoiceNumberFormatterTest, EveryTokenTypeAndOptionHasItsPatternAndMovesOnlyItsCounter)
{
    Clock::setNow(berlin(2025, 3, 5));
    // An option does not mean the same width for each type: short_ gives a two-digit month (MM)
    // but an unpadded day (d), and a long year equals a medium one. For counters the option makes
    // no difference.
    const struct {
        Type type;
        Option option;
        const char* pattern;
        const char* number;
    } cases[] = {
        {Type::month, Option::short_, "MM", "03"},
        {Type::month, Option::medium, "MMM", "Mar"},
        {Type::month, Option::long_, "MMMM", "March"},
        {Type::month, Option::veryshort, "M", "3"},
        {Type::year, Option::short_, "yy", "25"},
        {Type::year, Option::medium, "yyyy", "2025"},
        {Type::year, Option::long_, "yyyy", "2025"},
        {Type::year, Option::veryshort, "yy", "25"},
        {Type::day, Option::short_, "d", "5"},
        {Type::day, Option::medium, "dd", "05"},
        {Type::day, Option::long_, "dd", "05"},
        {Type::day, Option::veryshort, "d", "5"},
        {Type::clientNumber, Option::short_, "'0042'", "0042"},
        {Type::clientNumber, Option::veryshort, "'0042'", "0042"},
        {Type::profileNumber, Option::long_, "'12'", "12"},
        {Type::profileNumber, Option::medium, "'12'", "12"},
        {Type::globalNumber, Option::short_, "'0099'", "0099"},
        {Type::globalNumber, Option::long_, "'0099'", "0099"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(static_cast<int>(c.option));
        // Set again for each row because issuing moves it and issue() does not restore it.
        UserDefaults::standard().setString(globalKey(), QStringLiteral("0099"));
        // Sets the same state that issue() sets below, so the pattern can be read first; once a
        // number is issued, the counter inside the pattern has changed.
        write([&] {
            m_client->invoiceNumberFormat()->setFormatTokens({token(c.type, c.option)});
            m_client->setNextInvoiceNumber(QStringLiteral("0042"));
            m_profile->setNextInvoiceNumber(QStringLiteral("12"));
        });
        EXPECT_EQ(m_client->invoiceNumberFormat()->invoiceNumberPattern(), QString::fromUtf8(c.pattern)) << what;
        EXPECT_EQ(issue({token(c.type, c.option)}, QStringLiteral("0042"), QStringLiteral("12")), QString::fromUtf8(c.number))
            << what;
        EXPECT_EQ(m_client->nextInvoiceNumber(), c.type == Type::clientNumber ? "0043" : "0042") << what;
        EXPECT_EQ(m_profile->nextInvoiceNumber(), c.type == Type::profileNumber ? "13" : "12") << what;
        // Expected for all rows, date tokens included: 0099 becomes 0100 whether or not the format
        // prints the global counter.
        EXPECT_EQ(globalCounter(), "0100") << what;
    }
}

TEST_F(InvoiceNumberFormatterTest, LiteralsAndCountersAreNeverReadAsPatternLetters)
{
    Clock::setNow(berlin(2025, 3, 5));
    // In a date pattern quoted text is literal and a doubled apostrophe stands for one. In the
    // third row the text '1''' has four apostrophes; doubling each and adding the outer quotes
    // gives '''1'''''''. In a literal, %c is replaced by the client's counter and %p by the
    // profile's. An empty literal must add no quotes at all, since a bare pair between MM and dd
    // would print an apostrophe.
    const struct {
        const char* what;
        Tokens tokens;
        const char* clientCounter;
        const char* expected;
        const char* pattern;
    } cases[] = {
        {"apostrophe in a literal", {text("O'Brien-"), token(Type::clientNumber)}, "0042", "O'Brien-0042", "'O''Brien-0042'"},
        {"letters in a counter", {token(Type::month), text("/"), token(Type::clientNumber)}, "A07", "03/A07", "MM'/A07'"},
        {"apostrophes only", {text("'"), token(Type::clientNumber), text("''")}, "1'", "'1'''", "'''1'''''''"},
        {"a placeholder inside a literal", {text("No. %c (%p)")}, "0042", "No. 0042 (0001)", "'No. 0042 (0001)'"},
        {"an empty literal adds nothing", {token(Type::month), text(""), token(Type::day, Option::medium)}, "1", "0305", "MMdd"},
        {"letters in a literal", {text("INV y"), token(Type::year, Option::short_)}, "1", "INV y25", "'INV y'yy"},
    };
    for (const auto& c : cases) {
        write([&] {
            m_client->invoiceNumberFormat()->setFormatTokens(c.tokens);
            m_client->setNextInvoiceNumber(QString::fromUtf8(c.clientCounter));
        });
        EXPECT_EQ(m_client->invoiceNumberFormat()->invoiceNumberPattern(), QString::fromUtf8(c.pattern)) << c.what;
        EXPECT_EQ(issue(c.tokens, QString::fromUtf8(c.clientCounter)), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST_F(InvoiceNumberFormatterTest, UnreadableListIssuesAnEmptyNumberAndMovesOnlyTheGlobalCounter)
{
    write([&] {
        // These bytes don't decode, so the token list is empty, and with it the pattern and the
        // number.
        m_client->invoiceNumberFormat()->setFormatTokensData("damaged");
        m_client->setNextInvoiceNumber(QStringLiteral("0005"));
    });
    EXPECT_EQ(m_client->invoiceNumberFormat()->invoiceNumberPattern(), "");
    // Starts with a different text, so that the empty result must come from issuing.
    QString number = QStringLiteral("unset");
    write([&] { number = m_client->issueNextInvoiceNumber(); });
    EXPECT_EQ(number, "");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0005");
    EXPECT_EQ(globalCounter(), "0002");
}

TEST_F(InvoiceNumberFormatterTest, OwnerlessFormatsReadDefaultCountersAndMoveOnlyTheGlobalOne)
{
    std::shared_ptr<InvoiceNumberFormatter> orphan;
    write([&] {
        // Holding the pointer keeps the format usable after its client is removed at the end of
        // this block.
        orphan = m_client->invoiceNumberFormat();
        orphan->setFormatTokens({token(Type::clientNumber), token(Type::profileNumber)});
        // Differs from the default, so reading 0001 below proves that the orphan no longer reaches
        // the profile.
        m_profile->setNextInvoiceNumber(QStringLiteral("0040"));
        m_db->remove(m_client);
    });
    EXPECT_FALSE(orphan->client());
    EXPECT_EQ(orphan->nextClientNumber(), "0001");
    EXPECT_EQ(orphan->nextProfileNumber(), "0001");
    write([&] {
        // With no client to write to, setting the counter must simply pass without trouble;
        // advancing then moves the global counter and leaves the profile at 0040.
        orphan->setNextClientNumber(QStringLiteral("9"));
        orphan->advanceCounters();
    });
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "0040");
    EXPECT_EQ(globalCounter(), "0002");
}

TEST_F(InvoiceNumberFormatterTest, ProfileFormatsMoveTheProfileCounterOnly)
{
    const auto format = m_profile->invoiceNumberFormat();
    write([&] {
        format->setFormatTokens({token(Type::profileNumber), text("-"), token(Type::clientNumber)});
        m_profile->setNextInvoiceNumber(QStringLiteral("07"));
    });
    EXPECT_EQ(format->nextProfileNumber(), "07");
    // A profile's format has no client, so its client token reads the default 0001 and not the
    // counter of m_client.
    EXPECT_EQ(format->nextClientNumber(), "0001");
    EXPECT_EQ(format->invoiceNumberPattern(), "'07-0001'");
    // Called directly, without issuing, this still moves the global counter, so the step belongs
    // to advancing itself. The client token has no counter to move here.
    write([&] { format->advanceCounters(); });
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "08");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0001");
    EXPECT_EQ(globalCounter(), "0002");

    // a client's format reads and writes its client's profile counter
    write([&] { m_client->invoiceNumberFormat()->setNextProfileNumber(QStringLiteral("0100")); });
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "0100");
}

TEST_F(InvoiceNumberFormatterTest, CopyingTokensCopiesTheStoredBytes)
{
    std::shared_ptr<Client> other;
    write([&] {
        auto source = m_client->invoiceNumberFormat();
        // Bytes that can't be decoded show that the copy is made byte for byte: decoding and
        // encoding again would lose them, because such a list reads as empty.
        source->setFormatTokensData("not a list");
        source->setAdditionalData("spare");
        other = newClient();
        // Copies from source into the argument, replacing the tokens the new client started with
        // and taking the additional data along.
        source->copyTokens(*other->invoiceNumberFormat());
    });
    EXPECT_EQ(other->invoiceNumberFormat()->formatTokensData(), "not a list");
    EXPECT_EQ(other->invoiceNumberFormat()->additionalData(), "spare");
}

} // namespace
} // namespace tessary
