/*
 * Builds the date pattern for an invoice number from a stored token list and moves the counters on
 * once a number was issued. The counters live elsewhere: on the client, on a profile and, for the
 * global one, in the user defaults. invoiceNumberPattern only reads them, so asking for a pattern
 * uses up no number; advanceCounters is the separate step that writes the next values.
 */
#include "model/InvoiceNumberFormatter.h"
#include "model/Client.h"
#include <optional>
#include "model/FormatTokenList.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <charconv>
#include <limits>

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&InvoiceNumberFormatter::schema);

// The zeros matter: incrementedNumberString keeps the width, so the first step from here gives
// "0002".
const QString counterWhenAbsent = QStringLiteral("0001");
// Literal texts may carry these two placeholders; invoiceNumberPattern replaces them with the
// current counters.
const QString clientPlaceholder = QStringLiteral("%c");
const QString profilePlaceholder = QStringLiteral("%p");

bool usesCounter(const std::vector<InvoiceNumberToken>& tokens, DateFormatObjectType type)
{
    for (const InvoiceNumberToken& token : tokens) {
        if (const auto* object = std::get_if<InvoiceNumberFormatObject>(&token); object && object->formatType() == type)
            return true;
    }
    return false;
}

// Quoted for a date pattern: a doubled apostrophe stands for itself inside quotes.
QString quotedLiteral(const QString& text)
{
    // INV'7 becomes 'INV''7'. Without the quotes a date formatter would read letters such as d or
    // M in the text as date fields.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}
} // namespace

const db::ClassSchema& InvoiceNumberFormatter::schema()
{
    using db::FieldType;
    // Built on the first call and deliberately kept through a reference to a heap object, so it is
    // not destroyed at exit. The added fields are listed in the order of the enum F, which
    // continues the numbering of BaseObject; keep the two in step.
    static const db::ClassSchema& schema = *new db::ClassSchema("InvoiceNumberFormatter",
                                        BaseObject::fields()
                                            + std::vector<db::FieldSpec>{{"client", FieldType::Link, &Client::schema},
                                                                         {"profile", FieldType::Link, &Profile::schema},
                                                                         {"formatTokens_data", FieldType::Data}},
                                        F::count, [] { return db::makeLoaded<InvoiceNumberFormatter>(); });
    return schema;
}

InvoiceNumberFormatter::InvoiceNumberFormatter() : BaseObject(schema()) {}

InvoiceNumberFormatter::InvoiceNumberFormatter(db::LoadTag tag) : BaseObject(schema(), tag) {}

std::shared_ptr<Client> InvoiceNumberFormatter::client() const
{
    // A link to a client that is no longer alive reads as no client, so callers need to test for
    // null only.
    return aliveOrNone(link<Client>(F::client));
}

void InvoiceNumberFormatter::setClient(const std::shared_ptr<Client>& client)
{
    setLink(F::client, client);
}

std::shared_ptr<Profile> InvoiceNumberFormatter::profile() const
{
    return aliveOrNone(link<Profile>(F::profile));
}

void InvoiceNumberFormatter::setProfile(const std::shared_ptr<Profile>& profile)
{
    setLink(F::profile, profile);
}

std::vector<InvoiceNumberToken> InvoiceNumberFormatter::formatTokens() const
{
    return FormatTokenList::decode(formatTokensData());
}

void InvoiceNumberFormatter::setFormatTokens(const std::vector<InvoiceNumberToken>& tokens)
{
    // When encoding fails, the token list stored before stays in place.
    if (const auto data = FormatTokenList::encode(tokens))
        setFormatTokensData(*data);
}

QString InvoiceNumberFormatter::nextClientNumber() const
{
    const auto owner = client();
    return owner ? owner->nextInvoiceNumber() : counterWhenAbsent;
}

void InvoiceNumberFormatter::setNextClientNumber(const QString& number)
{
    // Without a live client the number is dropped, as there is nowhere to keep it.
    if (const auto owner = client())
        owner->setNextInvoiceNumber(number);
}

std::shared_ptr<Profile> InvoiceNumberFormatter::counterProfile() const
{
    // The format's own profile wins; the client's profile serves only formats without a live one.
    // Reading and setting the profile counter both go through here, so they reach the same owner.
    if (auto own = profile())
        return own;
    if (const auto owner = client())
        return owner->profile();
    return nullptr;
}

QString InvoiceNumberFormatter::nextProfileNumber() const
{
    const auto owner = counterProfile();
    return owner ? owner->nextInvoiceNumber() : counterWhenAbsent;
}

void InvoiceNumberFormatter::setNextProfileNumber(const QString& number)
{
    if (const auto owner = counterProfile())
        owner->setNextInvoiceNumber(number);
}

QString InvoiceNumberFormatter::nextGlobalNumber()
{
    const auto stored = UserDefaults::standard().stringForKey(QLatin1StringView(nextGlobalInvoiceNumberKey));
    return stored ? *stored : counterWhenAbsent;
}

QString InvoiceNumberFormatter::invoiceNumberPattern() const { return invoiceNumberPattern(formatTokens()); }

// The tokens "INV-", a medium year, "-" and a client counter at 0042 give 'INV-'yyyy'-0042'. The
// last two tokens share one quoted run because no date field stands between them.
QString InvoiceNumberFormatter::invoiceNumberPattern(const std::vector<InvoiceNumberToken>& tokens) const
{
    // Each counter is read once, however many tokens show it: reading one looks up its owner.
    std::optional<QString> client, profile, global;
    // The returned reference points into the optional of the enclosing call, so it must not
    // outlive this method.
    const auto once = [](std::optional<QString>& value, const auto& read) -> const QString& {
        if (!value)
            value = read();
        return *value;
    };
    const auto clientNumber = [&]() -> const QString& { return once(client, [this] { return nextClientNumber(); }); };
    const auto profileNumber = [&]() -> const QString& { return once(profile, [this] { return nextProfileNumber(); }); };
    // Literals and counters are gathered into one quoted run between date fields: two quoted runs
    // side by side would read as an apostrophe.
    QString pattern;
    QString literal;
    // An empty literal is skipped, since an empty pair of quotes would itself read as an
    // apostrophe.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            pattern += quotedLiteral(literal);
        literal.clear();
    };
    for (const InvoiceNumberToken& token : tokens) {
        if (const QString* text = std::get_if<QString>(&token)) {
            QString substituted = *text;
            // The test comes first because the argument of replace is evaluated in any case and
            // would read the counter for a text without the placeholder.
            if (substituted.contains(clientPlaceholder))
                substituted.replace(clientPlaceholder, clientNumber());
            if (substituted.contains(profilePlaceholder))
                substituted.replace(profilePlaceholder, profileNumber());
            literal += substituted;
            continue;
        }
        const auto& object = std::get<InvoiceNumberFormatObject>(token);
        switch (object.formatType()) {
        case DateFormatObjectType::clientNumber:
            literal += clientNumber();
            break;
        case DateFormatObjectType::profileNumber:
            literal += profileNumber();
            break;
        case DateFormatObjectType::globalNumber:
            literal += once(global, [] { return nextGlobalNumber(); });
            break;
        default:
            // The gathered text has to be written out before the date field, or it would end up
            // behind it.
            flushLiteral();
            pattern += object.datePattern();
            break;
        }
    }
    // Text after the last date field is still waiting here; a format without date fields is
    // written entirely by this call.
    flushLiteral();
    return pattern;
}

void InvoiceNumberFormatter::advanceCounters()
{
    const auto tokens = formatTokens();
    const bool usesClient = usesCounter(tokens, DateFormatObjectType::clientNumber);
    const bool usesProfile = usesCounter(tokens, DateFormatObjectType::profileNumber);
    // A format with its own live profile advances that profile's counter; the client and the
    // client's profile are reached only when there is none. Each of these counters moves only if a
    // token of its type is in the list, and by one step however many such tokens there are.
    if (const auto ownProfile = profile()) {
        if (usesProfile)
            ownProfile->setNextInvoiceNumber(incrementedNumberString(ownProfile->nextInvoiceNumber()));
    } else if (const auto owner = client()) {
        if (usesClient)
            owner->setNextInvoiceNumber(incrementedNumberString(owner->nextInvoiceNumber()));
        if (const auto clientProfile = owner->profile(); clientProfile && usesProfile)
            clientProfile->setNextInvoiceNumber(incrementedNumberString(clientProfile->nextInvoiceNumber()));
    }
    UserDefaults::standard().setString(QLatin1StringView(nextGlobalInvoiceNumberKey),
                                       incrementedNumberString(nextGlobalNumber()));
}

std::shared_ptr<InvoiceNumberFormatter> InvoiceNumberFormatter::addDefault(db::Database& database)
{
    auto format = std::make_shared<InvoiceNumberFormatter>();
    InvoiceNumberFormatObject counter(DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true);
    counter.resetOption();
    format->setFormatTokens({counter});
    database.add(format);
    return format;
}

std::shared_ptr<InvoiceNumberFormatter> InvoiceNumberFormatter::makeDefault(const std::shared_ptr<Client>& client,
                                                                            db::Database& database)
{
    // The client must not be null, as it is dereferenced for the link back. The format is already
    // in the database when the two links are set.
    auto format = addDefault(database);
    format->setClient(client);
    client->setInvoiceNumberFormat(format);
    return format;
}

std::shared_ptr<InvoiceNumberFormatter> InvoiceNumberFormatter::makeDefault(const std::shared_ptr<Profile>& profile,
                                                                            db::Database& database)
{
    auto format = addDefault(database);
    format->setProfile(profile);
    profile->setInvoiceNumberFormat(format);
    return format;
}

void InvoiceNumberFormatter::copyTokens(InvoiceNumberFormatter& other) const
{
    // The token data is copied without decoding, so even a list that formatTokens would read as
    // empty arrives unchanged. The client and profile links of the other format stay as they are.
    other.setAdditionalData(additionalData());
    other.setFormatTokensData(formatTokensData());
}

// "0099" is read as 99, raised to 100 and padded to "0100"; "9999" grows to "10000", as the width
// is only a minimum. Text that is no number, such as "abc", counts as 1 and gives "002".
QString incrementedNumberString(const QString& text)
{
    // Characters, not UTF-16 units.
    const qsizetype width = text.toUcs4().size();
    // This value stands for everything that fails to parse, including digits too large for 64 bits
    // and empty text, which gives "2".
    int64_t value = 1;
    // Characters outside Latin-1 do not survive this conversion, so comparing the text converted
    // back exposes them.
    const QByteArray latin = text.toLatin1();
    // Only ASCII text can be a number; from_chars takes no "+", so it is skipped by hand.
    const bool ascii = QString::fromLatin1(latin) == text;
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    if (ascii && begin != end) {
        const char* digits = *begin == '+' ? begin + 1 : begin;
        int64_t parsed = 0;
        // Once the plus is skipped, from_chars would accept a minus after it, so "+-5" has to be
        // ruled out here.
        const bool signedTwice = *begin == '+' && digits != end && *digits == '-';
        const auto [ptr, error] = std::from_chars(digits, end, parsed);
        // The end check refuses trailing characters, so "12a" is not taken for 12.
        if (!signedTwice && error == std::errc() && ptr == end && digits != end)
            value = parsed;
    }
    // The largest value cannot go higher: it stays, rather than wrapping round.
    if (value < std::numeric_limits<int64_t>::max())
        ++value;
    QString result = QString::number(value);
    if (result.size() < width)
        result.prepend(QString(width - result.size(), u'0'));
    return result;
}

} // namespace tessary
