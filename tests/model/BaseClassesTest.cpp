/*
 * Exercises the shared settings classes and the trash mixin through two tiny stored classes: a
 * holder with a list and a member that links back to it. The fixture registers both schemas and
 * opens a fresh default database for each test, then closes it. Tests of getters and setters work
 * on loose objects that are never added to the database, while the trash tests build a small tree
 * and change it inside write blocks. Raw setters plant stored codes directly, so that the
 * fallbacks of the typed getters can be checked.
 */
#include "model/DateFormatObject.h"
#include "model/Trashable.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

// The parse result is dereferenced directly, so the text has to be a valid decimal.
Decimal dec(std::string_view text)
{
    return *Decimal::parse(text);
}

// A holder and a trashable member, the smallest tree that shows the shared rules.
class Member;

class Holder : public SettingsObject {
public:
    // Fields are addressed by number. Counting on from the base keeps inherited numbers valid
    // here, and the order has to match the specs in schema().
    struct F : SettingsObject::F {
        enum : int { members = SettingsObject::F::count, count };
    };
    static const db::ClassSchema& schema();
    Holder() : SettingsObject(schema()) {}
    explicit Holder(db::LoadTag tag) : SettingsObject(schema(), tag) {}
    // Returned by value but works on the stored list: holderWithMembers appends through a
    // temporary, and later calls see the members.
    db::List<Member> members() { return list<Member>(F::members); }
};

class Member : public DateFormatObject, public TrashableObject<Member> {
public:
    struct F : DateFormatObject::F {
        enum : int { trashedDate = DateFormatObject::F::count, trashedIndex, holder, count };
    };
    static const db::ClassSchema& schema();
    Member() : DateFormatObject(schema()) {}
    explicit Member(db::LoadTag tag) : DateFormatObject(schema(), tag) {}
    static std::shared_ptr<Member> objectWithID(const QString& id) { return unlessTrashed(lookup<Member>(id)); }

    // Null once the holder has been removed, which is what makes restoreFromTrash fail and
    // moveToTrash take its other branch.
    std::shared_ptr<Holder> holder() const { return aliveOrNone(link<Holder>(F::holder)); }
    // With a live holder, leaveList takes the member out of the list and records date and index,
    // while the link stays for a later restore. Without one there is no list to leave, so only the
    // date is set.
    void moveToTrash() override
    {
        if (auto owner = holder())
            leaveList(owner->members(), *this);
        else
            setTrashedDate(Clock::now());
    }
    bool restoreFromTrash() override
    {
        auto owner = holder();
        if (!owner)
            return false;
        returnToList(owner->members(), std::static_pointer_cast<Member>(self()));
        return true;
    }
    void deleteFromDatabase(db::Database& database) override { database.remove(*this); }
};

const db::ClassSchema& Holder::schema()
{
    // The schema is allocated once and never freed, so references to it stay valid while other
    // statics are destroyed. The member schema is passed as a function, not called, which lets the
    // two classes name each other.
    static const db::ClassSchema& schema = *new db::ClassSchema("Holder", SettingsObject::fields() + std::vector<db::FieldSpec>{{"members", db::FieldType::List, &Member::schema}},
                                        F::count, [] { return db::makeLoaded<Holder>(); });
    return schema;
}

const db::ClassSchema& Member::schema()
{
    using db::FieldType;
    // Base specs come first, then the three own ones in the order of F; swapping two here without
    // changing the enum would make accessors use the wrong field.
    static const db::ClassSchema& schema = *new db::ClassSchema("Member",
                                        DateFormatObject::fields()
                                            + std::vector<db::FieldSpec>{{"trashedDate", FieldType::OptionalDate},
                                                                         {"trashedIndex", FieldType::Int},
                                                                         {"holder", FieldType::Link, &Holder::schema}},
                                        F::count, [] { return db::makeLoaded<Member>(); });
    return schema;
}

class BaseClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::Configuration configuration;
        configuration.path = test::freshFolder() + QStringLiteral("/default.sqlite");
        configuration.schemaVersion = 1;
        configuration.classes = {&Holder::schema, &Member::schema};
        db::Database::setDefaultConfiguration(configuration);
        m_db = &db::Database::defaultDatabase();
    }
    void TearDown() override { db::Database::closeDefaultDatabase(); }

    // Sets both directions by hand: the link lets a member find its holder, and the list gives it
    // a place. Members reach the database through the append, since the holder was added first.
    std::shared_ptr<Holder> holderWithMembers(int count)
    {
        auto holder = std::make_shared<Holder>();
        m_db->write([&] {
            m_db->add(holder);
            for (int i = 0; i < count; ++i) {
                auto member = std::make_shared<Member>();
                member->setLink(Member::F::holder, holder);
                holder->members().append(member);
            }
        });
        return holder;
    }

    db::Database* m_db = nullptr;
};

TEST_F(BaseClassesTest, NewSettingsReadTheirInitialValues)
{
    Holder holder;
    EXPECT_EQ(holder.id().size(), 36);
    EXPECT_EQ(holder.id(), holder.id().toUpper());
    EXPECT_TRUE(holder.hourlyRate().isZero());
    EXPECT_TRUE(holder.mileageRate().isZero());
    for (int tax = 1; tax <= 3; ++tax)
        EXPECT_TRUE(holder.taxRate(tax).isZero());
    EXPECT_EQ(holder.roundMinutes(), 15);
    EXPECT_FALSE(holder.shouldRoundHours());
    EXPECT_EQ(holder.roundMethod(), RoundMethod::up);
    EXPECT_FALSE(holder.hasTaxes());
    // The third flag alone is enough, so a check of only the first tax would fail here.
    holder.setTax3Used(true);
    EXPECT_TRUE(holder.hasTaxes());
}

TEST_F(BaseClassesTest, DecimalFieldsReadBackExactlyAndForeignDataReadsZero)
{
    Holder holder;
    holder.setHourlyRate(dec("12.5"));
    EXPECT_EQ(holder.hourlyRate(), dec("12.5"));
    // The length 9 is given explicitly because the literal holds a zero byte, where a plain C
    // string would end. The rate was 12.5 before, so a zero shows that unreadable data is not
    // answered with the old value.
    for (const QByteArray& foreign : {QByteArray(), QByteArray("\x08\x00\x01random", 9), QByteArray(300, '\xff')}) {
        holder.setData(SettingsObject::F::hourlyRate_data, foreign);
        EXPECT_TRUE(holder.hourlyRate().isZero());
    }
}

TEST_F(BaseClassesTest, CopiesNormaliseUnknownCodesAndLeaveIdentityAlone)
{
    Member source;
    source.setAdditionalData("spare");
    source.setHourlyRate(dec("80.25"));
    source.setMileageRate(dec("0.3"));
    source.setUsesCustomHourlyRate(true);
    // Raw codes without a meaning, which the copy has to turn into 0.
    source.setInt(SettingsObject::F::roundMethod_data, 7);
    source.setInt(SettingsObject::F::mileageUnit_data, 5);
    source.setRoundMinutes(6);
    source.setShouldRoundHours(true);
    source.setTax1Used(true);
    source.setTax2isCumulative(true);
    source.setTax2Name(QStringLiteral("VAT"));
    source.setTax3Rate(dec("19"));
    source.setFormatRegionIdentifier(QStringLiteral("de_DE"));
    source.setInt(DateFormatObject::F::currencyFormatStyle_data, 9);
    source.setInt(DateFormatObject::F::dateFormatStyle_data, 2);
    source.setTimeDisplayFormat(4);
    source.setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat::decimalHours);
    source.setTrashedIndex(3);

    Member target;
    const QString targetId = target.id();
    const Date targetCreated = target.createdDate();
    source.copyFormatSettings(target);

    EXPECT_EQ(target.id(), targetId);
    EXPECT_EQ(target.createdDate(), targetCreated);
    EXPECT_EQ(target.trashedIndex(), 0);
    EXPECT_EQ(target.getInt(SettingsObject::F::roundMethod_data), 0);
    EXPECT_EQ(target.getInt(SettingsObject::F::mileageUnit_data), 0);
    EXPECT_FALSE(target.mileageUnit());
    // Walks the settings by number from the hourly rate up to the end of the date format fields.
    // The member's own trash and holder fields start at that end and stay outside. The two
    // normalised codes are skipped because source and target differ there by design.
    for (int field = SettingsObject::F::hourlyRate_data; field < DateFormatObject::F::count; ++field) {
        if (field == SettingsObject::F::roundMethod_data || field == SettingsObject::F::mileageUnit_data)
            continue;
        EXPECT_EQ(target.valueForNotification(field), source.valueForNotification(field))
            << source.objectSchema().field(field).name;
    }
    EXPECT_EQ(target.additionalData(), "spare");
    // format codes are copied as stored, unknown ones included
    EXPECT_EQ(target.getInt(DateFormatObject::F::currencyFormatStyle_data), 9);
}

TEST_F(BaseClassesTest, StyleCodesMapWithFallbacks)
{
    Member member;
    // Codes 0 to 3 have a style each; 9 and -1 lie outside that range and read like 0.
    const struct {
        int64_t code;
        NumberFormatter::Style style;
    } currency[] = {{0, NumberFormatter::Style::Currency},          {1, NumberFormatter::Style::CurrencyAccounting},
                    {2, NumberFormatter::Style::CurrencyPlural},    {3, NumberFormatter::Style::CurrencyISOCode},
                    {9, NumberFormatter::Style::Currency},          {-1, NumberFormatter::Style::Currency}};
    for (const auto& c : currency) {
        member.setInt(DateFormatObject::F::currencyFormatStyle_data, c.code);
        EXPECT_EQ(member.currencyFormatStyle(), c.style) << c.code;
    }
    // The last raw code was -1, so reading 0 shows that a style without a code is written as the
    // default.
    member.setCurrencyFormatStyle(NumberFormatter::Style::Decimal);
    EXPECT_EQ(member.getInt(DateFormatObject::F::currencyFormatStyle_data), 0);
    member.setCurrencyFormatStyle(NumberFormatter::Style::CurrencyISOCode);
    EXPECT_EQ(member.getInt(DateFormatObject::F::currencyFormatStyle_data), 3);

    const struct {
        int64_t code;
        DateFormatter::Style style;
    } dates[] = {{0, DateFormatter::Style::Short}, {1, DateFormatter::Style::Medium}, {2, DateFormatter::Style::Long},
                 {3, DateFormatter::Style::Full},  {4, DateFormatter::Style::Short}};
    for (const auto& c : dates) {
        member.setInt(DateFormatObject::F::dateFormatStyle_data, c.code);
        EXPECT_EQ(member.dateFormatStyle(), c.style) << c.code;
    }
    member.setDateFormatStyle(DateFormatter::Style::None);
    EXPECT_EQ(member.getInt(DateFormatObject::F::dateFormatStyle_data), 0);
}

TEST_F(BaseClassesTest, TimeStringFollowsTheInvoiceTimeFormat)
{
    Member member;
    member.setFormatRegionIdentifier(QStringLiteral("de_DE")); // never a comma in decimal hours
    member.setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat::decimalHours);
    EXPECT_EQ(member.timeString(5400), "1.50");
    member.setInt(DateFormatObject::F::invoiceTimeDisplayFormat_data, 8);
    EXPECT_EQ(member.timeString(5400), "1:30");
    // 45296 seconds are 12 hours, 34 minutes and 56 seconds; the seconds are dropped, not rounded
    // up to 12:35.
    EXPECT_EQ(member.timeString(45296), "12:34");
}

TEST_F(BaseClassesTest, DateAndCurrencyTextsFollowTheRegion)
{
    Member member;
    member.setFormatRegionIdentifier(QStringLiteral("en_US"));
    member.setCurrencyFormatStyle(NumberFormatter::Style::CurrencyISOCode);
    EXPECT_TRUE(member.currencyString(dec("1234.5")).contains(QStringLiteral("USD")));
    member.setFormatRegionIdentifier(QStringLiteral("de_DE"));
    member.setCurrencyFormatStyle(NumberFormatter::Style::Currency);
    EXPECT_TRUE(member.currencyString(dec("1234.5")).contains(QStringLiteral("1.234,50")));
    member.setDateFormatStyle(DateFormatter::Style::Long);
    // This moment is 14 November 2023 in UTC, far enough from New Year for any time zone.
    EXPECT_TRUE(member.dateString(Date(1700000000)).contains(QStringLiteral("2023")));
}

TEST_F(BaseClassesTest, TrashedMembersHideFromLookupsAndComeBackAtTheirIndex)
{
    auto holder = holderWithMembers(3);
    auto first = holder->members().at(0);
    auto second = holder->members().at(1);
    Clock::setNow(Date(1000));
    m_db->write([&] { second->moveToTrash(); });
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_EQ(second->trashedDate(), OptionalDate(Date(1000)));
    EXPECT_TRUE(second->isTrashed());
    EXPECT_EQ(second->holder(), holder); // keeps its owner while trashed
    EXPECT_FALSE(Member::objectWithID(second->id()));
    EXPECT_EQ(Member::objectWithID(first->id()), first);

    // The list goes from first and third to third alone, and then second is put back behind it.
    m_db->write([&] {
        first->moveToTrash();
        EXPECT_TRUE(second->restoreFromTrash());
    });
    // one member left, so the old index 1 becomes the end
    ASSERT_EQ(holder->members().count(), 2);
    EXPECT_EQ(holder->members().at(1), second);
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_FALSE(second->isTrashed());
    EXPECT_EQ(Member::objectWithID(second->id()), second);
    Clock::reset();
}

TEST_F(BaseClassesTest, RestoringWithoutALiveOwnerChangesNothing)
{
    auto holder = holderWithMembers(1);
    auto member = holder->members().at(0);
    // The member leaves the list while its holder is still alive; only then is the holder removed,
    // so the link no longer leads to a live owner.
    m_db->write([&] {
        member->moveToTrash();
        m_db->remove(holder);
    });
    bool restored = true;
    m_db->write([&] { restored = member->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(member->isTrashed());
    EXPECT_FALSE(Member::objectWithID(QString()));
}

} // namespace
} // namespace tessary
