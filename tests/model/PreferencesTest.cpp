/*
 * Exercises the application preferences and the per-object interface state, which both live in the
 * shared UserDefaults store. Two tables pair each preference key, written as text, with its getter
 * and setter, and the tests loop over them; interface state is stored under an object's id
 * followed by a suffix. Many checks write through an accessor and read the raw store, or the other
 * way round, so that a wrong key or value type shows. The store outlasts a single test, so the
 * fixture clears the preference keys before and after each one. The later tests repeat the
 * per-object calls on a deleted object, which must read defaults and write nothing.
 */
#include "model/InterfaceState.h"
#include "model/Preferences.h"
#include "model/User.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "support/ModelTest.h"
#include <functional>
#include <optional>
#include <vector>

namespace tessary {
namespace {

namespace Keys = UserDefaultsKeys;

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

// The preferences by their stored keys, spelt out here so that a wrong key constant shows.
struct BoolPreference {
    const char* key;
    // The accessors are static members, so plain function pointers can hold them and the loops can
    // call them without an object.
    bool (*get)();
    void (*set)(bool);
    // What the getter gives after registration while nothing is stored under the key.
    bool registered;
};
const BoolPreference boolPreferences[] = {
    {"deleteProfileWarning", &Preferences::deleteProfileWarning, &Preferences::setDeleteProfileWarning, false},
    {"deleteClientWarning", &Preferences::deleteClientWarning, &Preferences::setDeleteClientWarning, false},
    {"deleteJobFolderWarning", &Preferences::deleteJobFolderWarning, &Preferences::setDeleteJobFolderWarning, false},
    {"deleteJobSectionWarning", &Preferences::deleteJobSectionWarning, &Preferences::setDeleteJobSectionWarning, false},
    {"deleteJobWarning", &Preferences::deleteJobWarning, &Preferences::setDeleteJobWarning, false},
    {"deleteJobItemWarning", &Preferences::deleteJobItemWarning, &Preferences::setDeleteJobItemWarning, false},
    {"showMenuIcon", &Preferences::showMenuIcon, &Preferences::setShowMenuIcon, true},
    {"showDockBadge", &Preferences::showDockBadge, &Preferences::setShowDockBadge, true},
    {"automaticallyCheckForUpdates", &Preferences::automaticallyCheckForUpdates,
     &Preferences::setAutomaticallyCheckForUpdates, true},
    {"warnAboutIdleTime", &Preferences::warnAboutIdleTime, &Preferences::setWarnAboutIdleTime, true},
};
// The same pairing for the numeric preferences, with one difference: a key may have no registered
// value at all.
struct IntegerPreference {
    const char* key;
    int64_t (*get)();
    void (*set)(int64_t);
    // Empty means that registration leaves the key absent; the getter must then give 0, which the
    // tests write as value_or(0).
    std::optional<qint64> registered;
};
// The last row pairs accessors named after minutes with the shorter key maxIdleTime; the key is
// what counts for values already stored.
const IntegerPreference integerPreferences[] = {
    {"spinnerAnimationType", &Preferences::spinnerAnimationType, &Preferences::setSpinnerAnimationType, std::nullopt},
    {"weekStartDay", &Preferences::weekStartDay, &Preferences::setWeekStartDay, 0},
    {"appearancePreference", &Preferences::appearancePreference, &Preferences::setAppearancePreference, 0},
    {"maxIdleTime", &Preferences::maxIdleTimeMinutes, &Preferences::setMaxIdleTimeMinutes, 15},
};

// Leaves only the registered values, so that every test starts from them.
void removeStoredPreferences()
{
    for (const auto& preference : boolPreferences)
        defaults().removeObjectForKey(QString::fromLatin1(preference.key));
    for (const auto& preference : integerPreferences)
        defaults().removeObjectForKey(QString::fromLatin1(preference.key));
    // Not a key of either table. It is cleared because one test expects it to be absent after the
    // idle minutes are set.
    defaults().removeObjectForKey(QStringLiteral("maxIdleTimeMinutes"));
    // These two keys carry no object id and are in neither table, so they need their own removal.
    // The section test builds its list from empty, and the deleted-object test expects no selected
    // invoice job.
    defaults().removeObjectForKey(Keys::collapsedTemplateEditorSections);
    defaults().removeObjectForKey(Keys::selectedInvoiceJobID);
}

class PreferencesTest : public test::ModelTest {
protected:
    // The base set-up runs first because the write needs its database; tear-down goes the other
    // way round.
    void SetUp() override
    {
        ModelTest::SetUp();
        removeStoredPreferences();
        write([&] { m_db->add(m_object); });
    }
    void TearDown() override
    {
        removeStoredPreferences();
        ModelTest::TearDown();
    }

    // Also called after m_object has been removed from the database, so it relies on id() still
    // answering then.
    QString key(QLatin1StringView suffix) const { return m_object->id() + suffix; }

    // Created with the fixture but unmanaged until SetUp adds it to the database.
    std::shared_ptr<User> m_object = std::make_shared<User>();
};

// Nothing is stored at this point, so each value read comes from registration or, for the spinner,
// from the fallback of 0.
TEST_F(PreferencesTest, RegisteredDefaultsReadAsTheTableSays)
{
    Preferences::registerDefaultPreferences();
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 15);
    EXPECT_TRUE(Preferences::showMenuIcon());
    EXPECT_TRUE(Preferences::showDockBadge());
    EXPECT_TRUE(Preferences::automaticallyCheckForUpdates());
    EXPECT_TRUE(Preferences::warnAboutIdleTime());
    EXPECT_FALSE(Preferences::deleteProfileWarning());
    EXPECT_FALSE(Preferences::deleteClientWarning());
    EXPECT_FALSE(Preferences::deleteJobFolderWarning());
    EXPECT_FALSE(Preferences::deleteJobSectionWarning());
    EXPECT_FALSE(Preferences::deleteJobWarning());
    EXPECT_FALSE(Preferences::deleteJobItemWarning());
    EXPECT_EQ(Preferences::spinnerAnimationType(), 0);
    EXPECT_EQ(Preferences::weekStartDay(), 0);
    EXPECT_EQ(Preferences::appearancePreference(), 0);
    // registered as numbers, and the spinner not at all
    EXPECT_EQ(defaults().objectForKey(Keys::showMenuIcon)->type(), PropertyList::Type::Integer);
    EXPECT_FALSE(defaults().objectForKey(Keys::spinnerAnimationType));
}

// The thirteen are the ten Booleans and the three integers with a registered value; the fourth
// integer, the spinner, must have no entry.
TEST_F(PreferencesTest, ThirteenPreferencesAreRegisteredAsNumbersUnderTheirKeys)
{
    Preferences::registerDefaultPreferences();
    for (const auto& preference : boolPreferences) {
        const auto registered = defaults().objectForKey(QString::fromLatin1(preference.key));
        // An assertion that stops the test, since the next line dereferences the optional.
        ASSERT_TRUE(registered) << preference.key;
        // Booleans are registered as the numbers 0 and 1, so the flag is converted before
        // comparing. The getter must still turn that number into a bool.
        EXPECT_EQ(registered->integer(), qint64(preference.registered)) << preference.key;
        EXPECT_EQ(preference.get(), preference.registered) << preference.key;
    }
    for (const auto& preference : integerPreferences) {
        const auto registered = defaults().objectForKey(QString::fromLatin1(preference.key));
        if (!preference.registered) {
            EXPECT_FALSE(registered) << preference.key;
        } else {
            ASSERT_TRUE(registered) << preference.key;
            EXPECT_EQ(registered->integer(), preference.registered) << preference.key;
        }
        EXPECT_EQ(preference.get(), preference.registered.value_or(0)) << preference.key;
    }
}

// Sets one preference at a time and checks three things: the raw value under its key, its own
// getter, and that its neighbours in the same table have not moved.
TEST_F(PreferencesTest, EachAccessorReadsAndWritesItsOwnKey)
{
    Preferences::registerDefaultPreferences();
    for (const auto& preference : boolPreferences) {
        const QString key = QString::fromLatin1(preference.key);
        // Storing the opposite of the registered value matters: had the setter written to another
        // key, the getter would fall back to the registered value and the check would fail.
        preference.set(!preference.registered);
        const auto stored = defaults().objectForKey(key);
        ASSERT_TRUE(stored) << preference.key;
        EXPECT_EQ(stored->boolean(), !preference.registered) << preference.key;
        EXPECT_EQ(preference.get(), !preference.registered) << preference.key;
        // every other Boolean preference still reads its registered value
        for (const auto& other : boolPreferences)
            if (&other != &preference) {
                EXPECT_EQ(other.get(), other.registered) << preference.key << " changed " << other.key;
            }
        // With the stored value gone the registered one shows through again, which the next round
        // needs when it compares the other preferences.
        defaults().removeObjectForKey(key);
    }
    for (const auto& preference : integerPreferences) {
        const QString key = QString::fromLatin1(preference.key);
        // 2 differs from every registered number (0 and 15) and from the fallback 0, so reading it
        // back proves that it was stored.
        preference.set(2);
        EXPECT_EQ(defaults().objectForKey(key), std::optional<PropertyList>(PropertyList(2))) << preference.key;
        EXPECT_EQ(preference.get(), 2) << preference.key;
        for (const auto& other : integerPreferences)
            if (&other != &preference) {
                EXPECT_EQ(other.get(), other.registered.value_or(0)) << preference.key << " changed " << other.key;
            }
        defaults().removeObjectForKey(key);
    }
}

// The accessor name and the stored key differ here, so the value must appear under maxIdleTime and
// nothing under the longer name.
TEST_F(PreferencesTest, TheIdleMinutesLiveUnderMaxIdleTime)
{
    Preferences::setMaxIdleTimeMinutes(30);
    EXPECT_EQ(defaults().integerForKey(Keys::maxIdleTime), 30);
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("maxIdleTimeMinutes")));
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 30);
    Preferences::setShowMenuIcon(false);
    EXPECT_FALSE(Preferences::showMenuIcon());
    // A set flag is stored as a Boolean although registration uses an Integer, so the getter has
    // to cope with both types.
    EXPECT_EQ(defaults().objectForKey(Keys::showMenuIcon)->type(), PropertyList::Type::Boolean);
}

// Only code 1 selects the archived group; any other number tried here reads as active. The calls
// without a group argument follow that stored choice.
TEST_F(PreferencesTest, OnlyAStoredOneShowsTheArchivedGroup)
{
    const QString active = m_object->id() + "-expandedIDs-active";
    const QString archived = m_object->id() + "-expandedIDs-archived";
    // Each group gets a different id, so the list returned without naming a group tells which
    // group was picked.
    defaults().setStringArray(active, {QStringLiteral("A")});
    defaults().setStringArray(archived, {QStringLiteral("B")});
    // 0 is the code for active, while 2 and -1 belong to no group and must fall back to it.
    for (qint64 stored : {0, 2, -1}) {
        defaults().setInteger(key(Keys::clientListSuffix), stored);
        EXPECT_EQ(InterfaceState::clientListGroup(*m_object), kSelectedJobGroup::active) << stored;
        EXPECT_EQ(InterfaceState::expandedIDs(*m_object), QStringList{"A"});
    }
    InterfaceState::setClientListGroup(*m_object, kSelectedJobGroup::archived);
    EXPECT_EQ(defaults().integerForKey(key(Keys::clientListSuffix)), 1);
    EXPECT_EQ(InterfaceState::expandedIDs(*m_object), QStringList{"B"});
    // Without a group this writes to the current one, now archived: its list turns from B to C
    // while the active list keeps A.
    InterfaceState::setExpandedIDs(*m_object, {QStringLiteral("C")});
    EXPECT_EQ(defaults().stringArrayForKey(archived), QStringList{"C"});
    EXPECT_EQ(defaults().stringArrayForKey(active), QStringList{"A"});
}

// The two forms of addExpandedID differ: the one given a group skips an id already listed, the one
// without appends it regardless.
TEST_F(PreferencesTest, AddingAndRemovingExpandedIds)
{
    const auto group = kSelectedJobGroup::active;
    InterfaceState::addExpandedID(*m_object, QStringLiteral("X"), group);
    InterfaceState::addExpandedID(*m_object, QStringLiteral("X"), group);
    EXPECT_EQ(InterfaceState::expandedIDs(*m_object, group), QStringList{"X"});
    InterfaceState::addExpandedID(*m_object, QStringLiteral("Y"));
    // No group was stored, so this goes to the active list. Step by step it holds X, then X Y,
    // then X Y X.
    InterfaceState::addExpandedID(*m_object, QStringLiteral("X"));
    EXPECT_EQ(InterfaceState::expandedIDs(*m_object, group), (QStringList{"X", "Y", "X"}));
    // Removal takes out every occurrence, so X Y X becomes Y and not Y X.
    InterfaceState::removeExpandedID(*m_object, QStringLiteral("X"), group);
    EXPECT_EQ(InterfaceState::expandedIDs(*m_object, group), QStringList{"Y"});
    // removing what is not there still stores the list
    const QString archived = m_object->id() + "-expandedIDs-archived";
    InterfaceState::removeExpandedID(*m_object, QStringLiteral("Z"), kSelectedJobGroup::archived);
    ASSERT_TRUE(defaults().objectForKey(archived));
    EXPECT_TRUE(defaults().stringArrayForKey(archived).isEmpty());
}

// A stored value of the wrong shape reads as an empty list, not as an error or a partial list.
TEST_F(PreferencesTest, ArraysWithAnythingButStringsReadEmpty)
{
    // The array holds one string and one number; the number makes the whole list read empty, so
    // "a" is not returned either.
    defaults().setObject(key(Keys::expandedStateSuffix),
                         PropertyList(PropertyList::Array{PropertyList(QStringLiteral("a")), PropertyList(7)}));
    EXPECT_TRUE(InterfaceState::expandedState(*m_object).isEmpty());
    defaults().setString(key(Keys::collapsedSectionsSuffix), QStringLiteral("not an array"));
    EXPECT_TRUE(InterfaceState::collapsedSections(*m_object).isEmpty());
    // The setter replaces the unusable string, after which the list reads normally.
    InterfaceState::setCollapsedSections(*m_object, {QStringLiteral("s1"), QStringLiteral("s2")});
    EXPECT_EQ(InterfaceState::collapsedSections(*m_object), (QStringList{"s1", "s2"}));
}

// String settings give an empty optional when nothing is stored, so callers can tell a missing
// choice from a stored one.
TEST_F(PreferencesTest, StringKeysReadNoneWhenMissing)
{
    EXPECT_FALSE(InterfaceState::selectedJobListID(*m_object));
    InterfaceState::setSelectedJobListID(*m_object, QStringLiteral("row"));
    EXPECT_EQ(InterfaceState::selectedJobListID(*m_object), QStringLiteral("row"));

    // The group is part of the key, so a job selected under archived leaves the active selection
    // empty.
    InterfaceState::setSelectedJobID(*m_object, QStringLiteral("J"), kSelectedJobGroup::archived);
    EXPECT_EQ(defaults().stringForKey(m_object->id() + "-selectedJob-archived"), QStringLiteral("J"));
    EXPECT_FALSE(InterfaceState::selectedJobID(*m_object, kSelectedJobGroup::active));
    InterfaceState::removeSelectedJobID(*m_object, kSelectedJobGroup::archived);
    EXPECT_FALSE(InterfaceState::selectedJobID(*m_object, kSelectedJobGroup::archived));

    InterfaceState::setSelectedClientListID(*m_object, QStringLiteral("C"));
    EXPECT_EQ(InterfaceState::selectedClientListID(*m_object), QStringLiteral("C"));
    InterfaceState::setSelectedProfileID(*m_object, QStringLiteral("P"));
    EXPECT_EQ(defaults().stringForKey(key(Keys::selectedProfileSuffix)), QStringLiteral("P"));

    // Here the object's id is the value and not part of the key, so there is one such entry for
    // the whole application.
    InterfaceState::storeAsSelectedInvoiceJob(*m_object);
    EXPECT_EQ(defaults().stringForKey(Keys::selectedInvoiceJobID), m_object->id());
}

// The three choices share the same range: codes 0 to 2 are returned as stored, anything else reads
// as 0. Clearing a choice removes its key.
TEST_F(PreferencesTest, TheCreateInvoiceChoicesKeepOnlyTheirCodes)
{
    const struct {
        qint64 stored;
        int64_t read;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 0}, {-1, 0}};
    // Values go in through the raw store, so codes outside the range get there without the typed
    // setters. For example, 7 is stored but 0 is read.
    for (const auto& c : cases) {
        defaults().setInteger(key(Keys::invoiceCreationScopeSuffix), c.stored);
        defaults().setInteger(key(Keys::invoicedJobItemsBehaviorSuffix), c.stored);
        defaults().setInteger(key(Keys::invoiceCreationInclusionRuleSuffix), c.stored);
        EXPECT_EQ(InterfaceState::invoiceCreationScope(*m_object), c.read) << c.stored;
        EXPECT_EQ(InterfaceState::invoicedJobItemsBehavior(*m_object), c.read) << c.stored;
        // This getter returns an enum, so it is cast back to its code to share the table with the
        // two numeric ones.
        EXPECT_EQ(static_cast<int64_t>(InterfaceState::invoiceCreationInclusionRule(*m_object)), c.read) << c.stored;
    }
    InterfaceState::setInvoiceCreationScope(*m_object, 2);
    EXPECT_EQ(defaults().integerForKey(key(Keys::invoiceCreationScopeSuffix)), 2);
    // An empty optional removes the key instead of storing 0; the getter then supplies the 0.
    InterfaceState::setInvoiceCreationScope(*m_object, std::nullopt);
    EXPECT_FALSE(defaults().objectForKey(key(Keys::invoiceCreationScopeSuffix)));
    EXPECT_EQ(InterfaceState::invoiceCreationScope(*m_object), 0);
    InterfaceState::setInvoiceCreationInclusionRule(*m_object, InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange);
    EXPECT_EQ(InterfaceState::invoiceCreationInclusionRule(*m_object),
              InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange);
    InterfaceState::setInvoiceCreationInclusionRule(*m_object, std::nullopt);
    EXPECT_EQ(InterfaceState::invoiceCreationInclusionRule(*m_object), InvoiceCreationInclusionRule::partialTimingItems);
    // The loop ended by storing -1 under this key, so its absence afterwards shows that the setter
    // removed it.
    InterfaceState::setInvoicedJobItemsBehavior(*m_object, std::nullopt);
    EXPECT_FALSE(defaults().objectForKey(key(Keys::invoicedJobItemsBehaviorSuffix)));
}

// Stores values while the object is live, deletes it, then shows that reads ignore those values
// and writes leave them as they were.
TEST_F(PreferencesTest, ADeletedObjectReadsDefaultsAndWritesNothing)
{
    // Each value differs from its default, so a getter that still looked in the store after the
    // deletion would be noticed.
    InterfaceState::setCollapsedSections(*m_object, {QStringLiteral("s")});
    InterfaceState::setExpandedIDs(*m_object, {QStringLiteral("e")}, kSelectedJobGroup::active);
    InterfaceState::setClientListGroup(*m_object, kSelectedJobGroup::archived);
    InterfaceState::setSelectedProfileID(*m_object, QStringLiteral("P"));
    InterfaceState::setInvoiceCreationScope(*m_object, 2);
    write([&] { m_db->remove(m_object); });
    ASSERT_TRUE(m_object->isInvalidated());

    // The fixture's shared pointer keeps the C++ object in memory after its database record is
    // gone, so this reference stays valid.
    const BaseObject& gone = *m_object;
    EXPECT_TRUE(InterfaceState::collapsedSections(gone).isEmpty());
    EXPECT_TRUE(InterfaceState::expandedIDs(gone, kSelectedJobGroup::active).isEmpty());
    EXPECT_EQ(InterfaceState::clientListGroup(gone), kSelectedJobGroup::active);
    EXPECT_FALSE(InterfaceState::selectedProfileID(gone));
    EXPECT_EQ(InterfaceState::invoiceCreationScope(gone), 0);

    // Each call would change the store for a live object: replace "s", add "f", drop "e", reset
    // the group or clear the scope.
    InterfaceState::setCollapsedSections(gone, {QStringLiteral("t")});
    InterfaceState::addExpandedID(gone, QStringLiteral("f"), kSelectedJobGroup::active);
    InterfaceState::addExpandedID(gone, QStringLiteral("f"));
    InterfaceState::removeExpandedID(gone, QStringLiteral("e"), kSelectedJobGroup::active);
    InterfaceState::setClientListGroup(gone, kSelectedJobGroup::active);
    InterfaceState::setSelectedJobID(gone, QStringLiteral("J"), kSelectedJobGroup::active);
    InterfaceState::removeSelectedJobID(gone, kSelectedJobGroup::active);
    InterfaceState::setInvoiceCreationScope(gone, std::nullopt);
    InterfaceState::storeAsSelectedInvoiceJob(gone);

    // What was stored before the deletion is still there: "s", "e", code 1 for archived and scope
    // 2. The keys that were never set stay absent.
    EXPECT_EQ(defaults().stringArrayForKey(key(Keys::collapsedSectionsSuffix)), QStringList{"s"});
    EXPECT_EQ(defaults().stringArrayForKey(m_object->id() + "-expandedIDs-active"), QStringList{"e"});
    EXPECT_EQ(defaults().integerForKey(key(Keys::clientListSuffix)), 1);
    EXPECT_FALSE(defaults().objectForKey(m_object->id() + "-selectedJob-active"));
    EXPECT_EQ(defaults().integerForKey(key(Keys::invoiceCreationScopeSuffix)), 2);
    EXPECT_FALSE(defaults().objectForKey(Keys::selectedInvoiceJobID));
}

// Every per-object setter, the key it writes (spelt out) and the value stored there.
struct ObjectKey {
    // Includes the leading hyphen, so the full key is the object's id followed directly by this
    // text.
    const char* suffix;
    // A std::function because some of the lambdas capture a group, which a plain function pointer
    // could not hold.
    std::function<void(const BaseObject&)> write;
    // The exact value and type expected in the store, for instance the number 1 for the archived
    // group.
    PropertyList stored;
};

// Builds the table shared by the next two tests. No stored value equals the default its getter
// gives, so the deleted-object test can tell a default from a value that was read. Rows for
// grouped keys name their group, so they do not depend on the client list row before them.
std::vector<ObjectKey> objectKeys()
{
    using IS = InterfaceState;
    // Turns a list of texts into the array form in which string lists are stored.
    const auto strings = [](std::initializer_list<const char*> texts) {
        PropertyList::Array array;
        for (const char* text : texts)
            array.emplace_back(text);
        return PropertyList(std::move(array));
    };
    const auto active = kSelectedJobGroup::active;
    const auto archived = kSelectedJobGroup::archived;
    return {
        {"-collapsedSections", [](const BaseObject& o) { IS::setCollapsedSections(o, {"s"}); }, strings({"s"})},
        {"-expandedState", [](const BaseObject& o) { IS::setExpandedState(o, {"i"}); }, strings({"i"})},
        {"-selectedJobListID", [](const BaseObject& o) { IS::setSelectedJobListID(o, "row"); }, "row"},
        {"-clientList", [=](const BaseObject& o) { IS::setClientListGroup(o, archived); }, 1},
        {"-expandedIDs-active", [=](const BaseObject& o) { IS::setExpandedIDs(o, {"a"}, active); }, strings({"a"})},
        {"-expandedIDs-archived", [=](const BaseObject& o) { IS::addExpandedID(o, "b", archived); }, strings({"b"})},
        {"-selectedClientListID", [](const BaseObject& o) { IS::setSelectedClientListID(o, "C"); }, "C"},
        {"-selectedJob-active", [=](const BaseObject& o) { IS::setSelectedJobID(o, "J1", active); }, "J1"},
        {"-selectedJob-archived", [=](const BaseObject& o) { IS::setSelectedJobID(o, "J2", archived); }, "J2"},
        {"-selectedProfile", [](const BaseObject& o) { IS::setSelectedProfileID(o, "P"); }, "P"},
        {"-invoicedJobItemsBehavior", [](const BaseObject& o) { IS::setInvoicedJobItemsBehavior(o, 2); }, 2},
        {"-invoiceCreationInclusionRule",
         [](const BaseObject& o) {
             // This rule is stored as its code, 1.
             IS::setInvoiceCreationInclusionRule(o, InvoiceCreationInclusionRule::jobItemsTouchingRange);
         },
         1},
        {"-invoiceCreationScope", [](const BaseObject& o) { IS::setInvoiceCreationScope(o, 1); }, 1},
    };
}

// All rows write to the same object, so each must land under its own key and hold exactly the
// listed value.
TEST_F(PreferencesTest, EverySetterWritesItsKeyUnderTheObjectsId)
{
    for (const auto& key : objectKeys()) {
        key.write(*m_object);
        // The lookup gives an optional, so the expected value is wrapped too; a missing key then
        // fails the comparison instead of being dereferenced.
        EXPECT_EQ(defaults().objectForKey(m_object->id() + QLatin1StringView(key.suffix)),
                  std::optional<PropertyList>(key.stored))
            << key.suffix;
    }
}

// Works in three stages: setters on a deleted object must store nothing, getters must ignore
// values planted under its id, and removals and list edits must leave those values in place.
TEST_F(PreferencesTest, EveryAccessorOfADeletedObjectGivesItsDefaultAndLeavesTheDefaultsAlone)
{
    // A separate user, added and removed within one write, so that nothing has been stored under
    // its id before the setters run.
    auto gone = std::make_shared<User>();
    write([&] {
        m_db->add(gone);
        m_db->remove(gone);
    });
    const auto keyOf = [&](const char* suffix) { return gone->id() + QLatin1StringView(suffix); };

    for (const auto& key : objectKeys()) {
        key.write(*gone);
        EXPECT_FALSE(defaults().objectForKey(keyOf(key.suffix))) << key.suffix;
    }

    // What a live object with this id would read.
    for (const auto& key : objectKeys())
        defaults().setObject(keyOf(key.suffix), key.stored);
    using IS = InterfaceState;
    // The store now holds a value for each of these keys, so a default can only come from the
    // check that the object is gone.
    EXPECT_TRUE(IS::collapsedSections(*gone).isEmpty());
    EXPECT_TRUE(IS::expandedState(*gone).isEmpty());
    EXPECT_FALSE(IS::selectedJobListID(*gone));
    EXPECT_EQ(IS::clientListGroup(*gone), kSelectedJobGroup::active);
    // Without a group the list is empty too, although both groups have one stored.
    EXPECT_TRUE(IS::expandedIDs(*gone).isEmpty());
    EXPECT_TRUE(IS::expandedIDs(*gone, kSelectedJobGroup::active).isEmpty());
    EXPECT_TRUE(IS::expandedIDs(*gone, kSelectedJobGroup::archived).isEmpty());
    EXPECT_FALSE(IS::selectedClientListID(*gone));
    EXPECT_FALSE(IS::selectedJobID(*gone, kSelectedJobGroup::active));
    EXPECT_FALSE(IS::selectedJobID(*gone, kSelectedJobGroup::archived));
    EXPECT_FALSE(IS::selectedProfileID(*gone));
    EXPECT_EQ(IS::invoicedJobItemsBehavior(*gone), 0);
    EXPECT_EQ(IS::invoiceCreationInclusionRule(*gone), InvoiceCreationInclusionRule::partialTimingItems);
    EXPECT_EQ(IS::invoiceCreationScope(*gone), 0);

    // The removing setters and the list edits leave the stored values too.
    IS::removeSelectedJobID(*gone, kSelectedJobGroup::active);
    IS::removeSelectedJobID(*gone, kSelectedJobGroup::archived);
    IS::setInvoicedJobItemsBehavior(*gone, std::nullopt);
    IS::setInvoiceCreationInclusionRule(*gone, std::nullopt);
    IS::setInvoiceCreationScope(*gone, std::nullopt);
    // "a" is in the stored active list, so a removal that went through would change it.
    IS::removeExpandedID(*gone, "a", kSelectedJobGroup::active);
    IS::addExpandedID(*gone, "c");
    IS::setExpandedIDs(*gone, {"d"});
    for (const auto& key : objectKeys())
        EXPECT_EQ(defaults().objectForKey(keyOf(key.suffix)), std::optional<PropertyList>(key.stored)) << key.suffix;
}

// True lists a section and false takes it off. Listing Page twice keeps one entry, and the
// sections stay in the order in which they were added.
TEST_F(PreferencesTest, TemplateEditorSectionsAreListedOnce)
{
    InterfaceState::setTemplateEditorSection(QStringLiteral("Page"), true);
    InterfaceState::setTemplateEditorSection(QStringLiteral("Page"), true);
    InterfaceState::setTemplateEditorSection(QStringLiteral("Fonts"), true);
    EXPECT_EQ(defaults().stringArrayForKey(Keys::collapsedTemplateEditorSections), (QStringList{"Page", "Fonts"}));
    // Margins was never listed, so taking it off changes nothing.
    InterfaceState::setTemplateEditorSection(QStringLiteral("Margins"), false);
    EXPECT_EQ(defaults().stringArrayForKey(Keys::collapsedTemplateEditorSections), (QStringList{"Page", "Fonts"}));
    InterfaceState::setTemplateEditorSection(QStringLiteral("Page"), false);
    EXPECT_EQ(defaults().stringArrayForKey(Keys::collapsedTemplateEditorSections), QStringList{"Fonts"});
}

TEST(SelectedJobGroupTest, CodesAndTexts)
{
    EXPECT_EQ(textOf(kSelectedJobGroup::active), "active");
    EXPECT_EQ(textOf(kSelectedJobGroup::archived), "archived");
    EXPECT_EQ(selectedJobGroupFromCode(1), kSelectedJobGroup::archived);
    EXPECT_EQ(selectedJobGroupFromCode(0), kSelectedJobGroup::active);
    // An unknown code gives no group here; falling back to active, as clientListGroup does, is
    // left to the caller.
    EXPECT_FALSE(selectedJobGroupFromCode(2));
}

} // namespace
} // namespace tessary
