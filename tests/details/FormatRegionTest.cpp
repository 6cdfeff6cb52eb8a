#include "DetailsTest.h"
#include "details/ClientDetailViewController.h"
#include "details/FormatRegion.h"
#include "details/FormatRegionSection.h"
#include "model/DurationText.h"
#include "platform/DateFormatter.h"
#include "platform/LocaleNames.h"
#include "platform/NumberFormatter.h"
#include <QAbstractItemModelTester>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tessary::test {

namespace {

QString categoryOf(const std::shared_ptr<FormatRegion>& region)
{
    for (const FormatRegionCategory& category : FormatRegions::categories())
        for (const auto& candidate : category.formatRegions)
            if (candidate == region)
                return category.name;
    return {};
}

QStringList titles(const std::vector<FormatRegionLanguage>& languages)
{
    QStringList result;
    for (const FormatRegionLanguage& language : languages)
        result << language.language;
    return result;
}

QStringList menuTitles(const QComboBox* popup)
{
    QStringList result;
    for (int index = 0; index < popup->count(); ++index)
        result << (popup->itemData(index).isValid() ? popup->itemText(index) : QStringLiteral("-"));
    return result;
}

} // namespace

TEST(FormatRegionsTest, TheFiveListsHoldTheirRegionsOnceWithCodesInTwoContinentsAsSeparateObjects)
{
    const auto& categories = FormatRegions::categories();
    ASSERT_EQ(categories.size(), 5u);
    const std::pair<const char*, size_t> expected[] = {{"Africa", 61}, {"America", 55}, {"Asia", 51}, {"Europe", 57}, {"Oceana", 29}};
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(categories[index].name, QString::fromLatin1(expected[index].first));
        EXPECT_EQ(categories[index].formatRegions.size(), expected[index].second) << expected[index].first;
    }
    EXPECT_EQ(&FormatRegions::categories(), &categories);
    EXPECT_NE(categories[2].formatRegions[36], categories[3].formatRegions[44]);
    EXPECT_EQ(categories[2].formatRegions[36]->countryCode(), QStringLiteral("RU"));
    EXPECT_EQ(categories[3].formatRegions[44]->countryCode(), QStringLiteral("RU"));
}

TEST(FormatRegionsTest, StoredIdentifiersGiveTheirRegionAndLanguageTheEarlierContinentWinning)
{
    Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
    const LocaleNames names;
    struct Case {
        const char* identifier;
        const char* country;
        const char* category;
        const char* languageCode;
        const char* languageName;
    };
    const Case cases[] = {
        {"fr_CA", "CA", "America", "fr", "French"},  {"zh_Hans_CN", "CN", "Asia", "zh", "Chinese"},
        {"ru_RU", "RU", "Asia", "ru", "Russian"},    {"ar_EG", "EG", "Africa", "ar", "Arabic"},
        {"de_CH", "CH", "Europe", "de", "German"},   {"en", "US", "America", "en", "English"},
        {"", "US", "America", "en", ""},            {"xx_ZZ", "US", "America", "xx", ""},
    };
    for (const Case& c : cases) {
        const QString identifier = QString::fromLatin1(c.identifier);
        const auto region = FormatRegions::regionForIdentifier(identifier);
        EXPECT_EQ(region->countryCode(), QString::fromLatin1(c.country)) << c.identifier;
        EXPECT_EQ(categoryOf(region), QString::fromLatin1(c.category)) << c.identifier;
        const FormatRegionLanguage language = FormatRegions::languageForIdentifier(identifier, names);
        EXPECT_EQ(language.identifier, identifier);
        EXPECT_EQ(language.languageCode, QString::fromLatin1(c.languageCode)) << c.identifier;
        EXPECT_EQ(language.language, QString::fromUtf8(c.languageName)) << c.identifier;
    }
    Locale::overrideCurrentIdentifier(QString());
}

TEST(FormatRegionsTest, ARegionListsPreferredLanguagesFirstAndTheLowerListOneEntryPerName)
{
    Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
    const LocaleNames names;
    const QStringList identifiers{QStringLiteral("it_CH"), QStringLiteral("rm_CH"), QStringLiteral("fr_CH"),
                                  QStringLiteral("gsw_CH"), QStringLiteral("de_CH"), QStringLiteral("en_CH"),
                                  QStringLiteral("de"), QStringLiteral("de_AT"), QStringLiteral("zz_CH"),
                                  QStringLiteral("sr_Cyrl_CH"), QStringLiteral("sr_Latn_CH")};
    const std::vector<FormatRegionLanguage> all = FormatRegions::build(identifiers, names);
    const auto switzerland = FormatRegions::regionForIdentifier(QStringLiteral("de_CH"));
    EXPECT_EQ(switzerland->countryName, QStringLiteral("Switzerland"));
    EXPECT_EQ(titles(switzerland->languages),
              (QStringList{"English", "French", "German", "Italian", "Romansh", "Serbian", "Serbian", "Swiss German"}));
    // Two scripts of one language both stay, in the given order.
    EXPECT_EQ(switzerland->languages[5].identifier, QStringLiteral("sr_Cyrl_CH"));
    EXPECT_EQ(switzerland->languages[6].identifier, QStringLiteral("sr_Latn_CH"));
    // One entry per name, from the first identifier that gives it; an unnamed language is left out.
    EXPECT_EQ(titles(all), (QStringList{"English", "French", "German", "Italian", "Romansh", "Serbian", "Swiss German"}));
    EXPECT_EQ(all[2].identifier, QStringLiteral("de_CH"));
    // A region the identifiers do not reach has no languages.
    EXPECT_TRUE(FormatRegions::regionForIdentifier(QStringLiteral("de_AT"))->languages.size() == 1);
    EXPECT_TRUE(FormatRegions::regionForIdentifier(QStringLiteral("_TK"))->languages.empty());
    Locale::overrideCurrentIdentifier(QString());
}

TEST(FormatRegionsTest, NamesSortByComposedCodePointsNotByCollation)
{
    std::vector<FormatRegionLanguage> languages{{"a", "e\u0301", "a", ""}, {"b", "f", "b", ""},
                                                {"c", "Zulu", "c", ""},     {"d", "\u00e9", "d", ""}};
    FormatRegions::sortByName(languages);
    // Upper case before lower, é (composed or not) after f, equal names in their given order.
    EXPECT_EQ(languages[0].identifier, QStringLiteral("c"));
    EXPECT_EQ(languages[1].identifier, QStringLiteral("b"));
    EXPECT_EQ(languages[2].identifier, QStringLiteral("a"));
    EXPECT_EQ(languages[3].identifier, QStringLiteral("d"));
}

class FormatSectionTest : public DetailsTest {
protected:
    std::unique_ptr<ClientDetailViewController> pane()
    {
        auto pane = std::make_unique<ClientDetailViewController>();
        new QAbstractItemModelTester(pane->formatRegionSection().languagePopupButton()->model(), pane.get());
        pane->setDetailObject(m_client);
        settle();
        m_commits = 0;
        return pane;
    }
    FormatRegionSection& section(ClientDetailViewController& pane) { return pane.formatRegionSection(); }
};

TEST_F(FormatSectionTest, StyleTagsStoreTheirValueAndDriveTheExamplesUnderEitherUserLocale)
{
    for (const char* user : {"en_US", "de_DE"}) {
        Locale::overrideCurrentIdentifier(QString::fromLatin1(user));
        write([&] { m_client->setFormatRegionIdentifier(QString::fromLatin1(user)); });
        auto shown = pane();
        FormatRegionSection& format = section(*shown);
        struct Case {
            int tag;
            int64_t stored;
            DateFormatter::Style date;
            NumberFormatter::Style currency;
        };
        const Case cases[] = {{2, 2, DateFormatter::Style::Long, NumberFormatter::Style::CurrencyPlural},
                              {3, 3, DateFormatter::Style::Full, NumberFormatter::Style::CurrencyISOCode},
                              {1, 1, DateFormatter::Style::Medium, NumberFormatter::Style::CurrencyAccounting},
                              {0, 0, DateFormatter::Style::Short, NumberFormatter::Style::Currency}};
        for (const Case& c : cases) {
            choose(format.dateFormatOptionPopupButton(), c.tag);
            choose(format.currencyFormatOptionPopupButton(), c.tag);
            EXPECT_EQ(m_client->getInt(DateFormatObject::F::dateFormatStyle_data), c.stored) << user;
            EXPECT_EQ(m_client->getInt(DateFormatObject::F::currencyFormatStyle_data), c.stored) << user;
            DateFormatter date;
            date.setLocaleIdentifier(QString::fromLatin1(user));
            date.setDateStyle(c.date);
            EXPECT_EQ(format.dateFormatTextField()->text(), date.format(Clock::now())) << user << c.tag;
            NumberFormatter money;
            money.setLocaleIdentifier(QString::fromLatin1(user));
            money.setStyle(c.currency);
            EXPECT_EQ(format.currencyFormatTextField()->text(),
                      money.format(*Decimal::parse(std::string_view("1234.56"))) + "  /  " + money.format(*Decimal::parse(std::string_view("-1234.56"))));
        }
        MainQueue::drain();
        EXPECT_EQ(m_commits, 8) << "one commit per choice";
        choose(format.invoiceTimeFormatPopupButton(), 1);
        EXPECT_EQ(format.invoiceTimeFormatExampleTextField()->text(),
                  QString::fromLatin1(std::string_view(user) == "de_DE" ? "12,58" : "12.58"));
        EXPECT_EQ(m_client->invoiceTimeDisplayFormat(), InvoiceTimeDisplayFormat::decimalHours);
        choose(format.invoiceTimeFormatPopupButton(), 0);
        EXPECT_EQ(format.invoiceTimeFormatExampleTextField()->text(), QStringLiteral("12:34"));
    }
}

TEST_F(FormatSectionTest, ChoosingARegionKeepsAKnownLanguageAndALanguageCombinesWithTheRegion)
{
    auto shown = pane();
    FormatRegionSection& format = section(*shown);
    QMenu* menu = format.regionMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("United States"));
    QStringList categories;
    QAction* germany = nullptr;
    for (QAction* action : menu->actions().mid(1)) {
        categories << action->text();
        for (QAction* item : action->menu()->actions())
            if (action->text() == QStringLiteral("Europe") && item->text() == QStringLiteral("Germany"))
                germany = item;
    }
    EXPECT_EQ(categories, (QStringList{"Africa", "America", "Asia", "Europe", "Oceana"}));
    ASSERT_TRUE(germany);
    germany->trigger();
    EXPECT_EQ(m_client->formatRegionIdentifier(), QStringLiteral("en_DE"));
    EXPECT_EQ(format.regionPopupButton()->text(), QStringLiteral("Germany"));
    EXPECT_EQ(format.languagePopupButton()->currentText(), QStringLiteral("English"));
    EXPECT_TRUE(format.currencyFormatTextField()->text().contains(u'€'));

    QComboBox* languages = format.languagePopupButton();
    const int japanese = languages->findText(QStringLiteral("Japanese"));
    ASSERT_GE(japanese, 0);
    languages->setCurrentIndex(japanese);
    emit languages->activated(japanese);
    EXPECT_EQ(m_client->formatRegionIdentifier(), QStringLiteral("ja_DE"));
    EXPECT_TRUE(format.currencyFormatTextField()->text().contains(u'€'));
    MainQueue::drain();
    EXPECT_EQ(m_commits, 2);
}

// The button took the ampersand for a mnemonic: "Bosnia _Herzegovina", its space underlined.
TEST_F(FormatSectionTest, ARegionNameWithAnAmpersandShowsOnTheButtonAsWritten)
{
    write([&] { m_client->setFormatRegionIdentifier(QStringLiteral("bs_BA")); });
    auto shown = pane();
    QPushButton* button = section(*shown).regionPopupButton();
    const auto showsAsWritten = [button](const QString& name) {
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << qPrintable(button->text());
        EXPECT_EQ(QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), name);
    };
    const LocaleNames names;
    ASSERT_TRUE(names.regionName(QStringLiteral("BA")).contains(u'&'));
    showsAsWritten(names.regionName(QStringLiteral("BA")));

    const QString trinidad = names.regionName(QStringLiteral("TT"));
    QAction* item = nullptr;
    for (QAction* category : section(*shown).regionMenu()->actions().mid(1))
        for (QAction* region : category->menu()->actions())
            if (QString(region->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == trinidad)
                item = region;
    ASSERT_TRUE(item);
    item->trigger();
    showsAsWritten(trinidad);
    shown->setDetailObject(m_client);
    showsAsWritten(trinidad);
}

TEST_F(FormatSectionTest, ARegionWithoutLanguagesStartsWithTheSeparatorAndKeepsAKnownLanguage)
{
    write([&] { m_client->setFormatRegionIdentifier(QStringLiteral("fr_CA")); });
    auto shown = pane();
    QComboBox* languages = section(*shown).languagePopupButton();
    EXPECT_EQ(languages->currentText(), QStringLiteral("French"));
    // Canada's own languages come first, above the separator.
    const int separator = menuTitles(languages).indexOf(QStringLiteral("-"));
    EXPECT_GT(separator, 0);
    EXPECT_LT(languages->currentIndex(), separator);

    const QStringList onlyGerman{QStringLiteral("de_DE")};
    section(*shown).buildFormatRegions(onlyGerman);
    write([&] { m_client->setFormatRegionIdentifier(QStringLiteral("de_TK")); });
    shown->setDetailObject(m_client);
    EXPECT_EQ(menuTitles(languages), (QStringList{"-", "German"}));
    EXPECT_EQ(languages->currentText(), QStringLiteral("German"));
    EXPECT_EQ(section(*shown).currentFormatRegionIdentifier(), QStringLiteral("de_TK"));

    // A language found nowhere: none is chosen and the user's own code stands in.
    write([&] { m_client->setFormatRegionIdentifier(QStringLiteral("fr_TK")); });
    shown->setDetailObject(m_client);
    EXPECT_FALSE(section(*shown).currentFormatLanguage().has_value());
    EXPECT_EQ(section(*shown).currentFormatRegionIdentifier(), QStringLiteral("en_TK"));
    EXPECT_EQ(m_client->formatRegionIdentifier(), QStringLiteral("fr_TK")) << "showing never rewrites it";
    section(*shown).buildFormatRegions();
}

} // namespace tessary::test
