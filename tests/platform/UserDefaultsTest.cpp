/*
 * Exercises UserDefaults against real files in fresh folders: lookups through the application,
 * global and registration domains, typed conversions, saving, observers, problem reports and
 * deferred writes. The fixture's open() builds an instance on the same two paths, so calling it
 * again in mid-test shows what has reached the disk, while the first instance still answers from
 * what it holds. Warnings are caught by swapping Qt's process-wide message handler for the length
 * of a scope. Some cases change other process-wide state, namely the clock, a file-size limit, a
 * signal handler and an environment variable, and put it back before they end.
 */
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tessary;

namespace {

using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;
using Value = UserDefaults::Value;

// A file that cannot be opened gives the same empty array as an empty file, so comparisons are
// only telling against content that is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
// on. The bytes are flushed when the QFile goes out of scope, so the file is complete once the
// call returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Hidden and system entries are listed as well, so a leftover temporary file shows up even if its
// name starts with a dot.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Collects the console's warnings while it lives.
class WarningCapture {
public:
    // The list is static and shared by all captures, so it is cleared here to drop what an earlier
    // capture collected. A capture nested in another would empty the outer one's text.
    WarningCapture() : m_previous(qInstallMessageHandler(&WarningCapture::handle)) { messages().clear(); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    QString text() const { return messages().join(u'\n'); }

private:
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    // Qt takes a plain function pointer as its handler, so this has to be static and reach the
    // list through messages(). Messages of other kinds are dropped while a capture is installed,
    // and warnings are kept without being printed.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            messages().append(message);
    }
    QtMessageHandler m_previous;
};

class UserDefaultsTest : public ::testing::Test {
protected:
    // Members initialise in the order they are declared, and path is built from folder, so folder
    // has to stay first. GoogleTest makes a new fixture object for each test, which gives each its
    // own folders.
    QString folder = test::freshFolder();
    QString path = folder + QStringLiteral("/Defaults.plist");
    QString globalPath = test::freshFolder() + QStringLiteral("/GlobalDefaults.plist");

    std::unique_ptr<UserDefaults> open() { return std::make_unique<UserDefaults>(folder, globalPath); }
};

TEST_F(UserDefaultsTest, ApplicationDomainWinsOverGlobalOverRegistration)
{
    // The global file is written as XML, while the application's own file is saved in binary form.
    // The key globalOnly is 2 here and 1 in the registration below, so reading 2 shows which
    // domain won.
    writeFile(globalPath, PropertyList(Dictionary{{"shared", "global"}, {"globalOnly", 2}}).toXml());
    auto defaults = open();
    defaults->registerDefaults({{"shared", "registered"}, {"globalOnly", 1}, {"registeredOnly", 15}});
    EXPECT_EQ(defaults->stringForKey("shared"), "global");
    EXPECT_EQ(defaults->integerForKey("globalOnly"), 2);
    EXPECT_EQ(defaults->integerForKey("registeredOnly"), 15);

    defaults->setString("shared", "mine");
    EXPECT_EQ(defaults->stringForKey("shared"), "mine");
    // Removal takes away only the application's entry, so the lookup falls through to the global
    // value rather than finding nothing.
    defaults->removeObjectForKey("shared");
    EXPECT_EQ(defaults->stringForKey("shared"), "global");

    // Registration is not persisted, and a later one replaces an earlier one.
    defaults->registerDefaults({{"registeredOnly", 30}});
    EXPECT_EQ(defaults->integerForKey("registeredOnly"), 30);
    // The second instance has had no registration and reads only the files, so the key is absent
    // there.
    EXPECT_FALSE(open()->objectForKey("registeredOnly"));
    EXPECT_FALSE(QFile::exists(globalPath + QStringLiteral(".unreadable")));
}

TEST_F(UserDefaultsTest, TypedReadsConvertBetweenKinds)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // Strings are read as numbers from their start: blanks are skipped and the rest after the
    // digits is ignored, so " 42abc" gives 42. Fractions are cut towards zero and values out of
    // range stop at the nearest limit. The rows around 2^64 tell stopping from wrapping:
    // 18446744073709551620 would wrap to 4. A real of -0.7 is true although its integer is 0, so
    // the boolean cannot be taken from the truncated integer. Data and arrays holding "1" show
    // that their content is not looked into.
    const struct {
        const char* name;
        Value stored;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        std::optional<QString> asString;
    } cases[] = {
        {"absent", std::nullopt, false, 0, 0, std::nullopt},
        {"true", true, true, 1, 1, "1"},
        {"false", false, false, 0, 0, "0"},
        {"integer 0", 0, false, 0, 0, "0"},
        {"integer 15", 15, true, 15, 15, "15"},
        {"integer -3", -3, true, -3, -3, "-3"},
        {"real 2.5", 2.5, true, 2, 2.5, "2.5"},
        {"real -0.7", -0.7, true, 0, -0.7, "-0.7"},
        {"real 1e300", 1e300, true, largest, 1e300, "1e+300"},
        {"string YES", "YES", true, 0, 0, "YES"},
        {"string yes", "yes", true, 0, 0, "yes"},
        {"string true", "TRUE", true, 0, 0, "TRUE"},
        {"string 1", "1", true, 1, 1, "1"},
        {"string 0", "0", false, 0, 0, "0"},
        {"string NO", "NO", false, 0, 0, "NO"},
        {"string with text after the number", " 42abc", true, 42, 42, " 42abc"},
        {"string real", "3.75", true, 3, 3.75, "3.75"},
        {"string negative", "-12", true, -12, -12, "-12"},
        {"string too large", "99999999999999999999", true, largest, 1e20, "99999999999999999999"},
        {"string of 2^64", "18446744073709551616", true, largest, 18446744073709551616.0, "18446744073709551616"},
        {"string past 2^64", "18446744073709551620", true, largest, 18446744073709551620.0, "18446744073709551620"},
        {"string too small", "-18446744073709551620", true, std::numeric_limits<qint64>::min(), -18446744073709551620.0,
         "-18446744073709551620"},
        {"data", PropertyList(QByteArray("1")), false, 0, 0, std::nullopt},
        {"array", PropertyList(Array{"1"}), false, 0, 0, std::nullopt},
        {"date", PropertyList(Date(5)), false, 0, 0, std::nullopt},
    };
    // Reads do not depend on the domain; the registration domain spares a file write per case.
    auto defaults = open();
    // The case name doubles as the key, so a value registered for one row cannot answer the reads
    // of another.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString key = QString::fromLatin1(entry.name);
        // The absent row registers nothing, so its reads meet a key that no domain holds.
        if (entry.stored)
            defaults->registerDefaults({{key, *entry.stored}});
        EXPECT_EQ(defaults->boolForKey(key), entry.asBool);
        EXPECT_EQ(defaults->integerForKey(key), entry.asInteger);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(key), entry.asDouble);
        EXPECT_EQ(defaults->stringForKey(key), entry.asString);
    }
}

TEST_F(UserDefaultsTest, ContainerReadsAcceptOnlyTheirOwnType)
{
    auto defaults = open();
    defaults->setStringArray("strings", {"a", "b"});
    defaults->setObject("mixed", Array{"a", 1});
    defaults->setString("text", "a");
    // The length is given because the first byte is zero; without it QByteArray would stop there
    // and be empty.
    defaults->setData("data", QByteArray("\0x", 2));
    defaults->setObject("dictionary", Dictionary{{"k", "v"}});

    EXPECT_EQ(defaults->stringArrayForKey("strings"), QStringList({"a", "b"}));
    // One element of another kind rejects the whole array; the read does not return just "a". A
    // wrong type and an absent key both give an empty list here, whereas the data and dictionary
    // reads below give an empty optional.
    EXPECT_TRUE(defaults->stringArrayForKey("mixed").isEmpty());
    EXPECT_TRUE(defaults->stringArrayForKey("text").isEmpty());
    EXPECT_TRUE(defaults->stringArrayForKey("absent").isEmpty());
    EXPECT_EQ(defaults->dataForKey("data"), QByteArray("\0x", 2));
    EXPECT_FALSE(defaults->dataForKey("text"));
    EXPECT_EQ(defaults->dictionaryForKey("dictionary"), (Dictionary{{"k", "v"}}));
    EXPECT_FALSE(defaults->dictionaryForKey("strings"));
}

TEST_F(UserDefaultsTest, ValuesSurviveANewInstanceInAPrivateFileWithoutLeftovers)
{
    {
        // The block ends this instance before the checks, so the values read further down come
        // from the file.
        auto defaults = open();
        EXPECT_TRUE(defaults->setBool("flag", true));
        EXPECT_TRUE(defaults->setInteger("nextGlobalInvoiceNumber", 7));
        EXPECT_TRUE(defaults->setDouble("ratio", 0.1));
        EXPECT_TRUE(defaults->setString("name", "Grüße"));
        EXPECT_TRUE(defaults->setStringArray("list", {"only"})); // one element stays a list
        EXPECT_TRUE(defaults->setData("bytes", QByteArray("\0\1", 2)));
        EXPECT_TRUE(defaults->setObject("nested", Dictionary{{"a", Array{1, 2}}}));
        EXPECT_TRUE(defaults->setInteger("gone", 1));
        EXPECT_TRUE(defaults->removeObjectForKey("gone"));
    }
    EXPECT_EQ(folderEntries(folder), QStringList{"Defaults.plist"});
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets only the owner read
    // and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(fileBytes(path).startsWith("bplist00"));

    auto again = open();
    // Comparing whole objects also checks the stored kind. A typed read would convert, so a flag
    // saved as the integer 1 would still pass boolForKey.
    EXPECT_EQ(again->objectForKey("flag"), PropertyList(true));
    EXPECT_EQ(again->objectForKey("nextGlobalInvoiceNumber"), PropertyList(7));
    EXPECT_EQ(again->objectForKey("ratio"), PropertyList(0.1));
    EXPECT_EQ(again->stringForKey("name"), "Grüße");
    EXPECT_EQ(again->stringArrayForKey("list"), QStringList{"only"});
    EXPECT_EQ(again->dataForKey("bytes"), QByteArray("\0\1", 2));
    EXPECT_EQ(again->objectForKey("nested"), PropertyList(Dictionary{{"a", Array{1, 2}}}));
    EXPECT_FALSE(again->objectForKey("gone"));
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheOldFileAndTheOldValue)
{
    auto defaults = open();
    ASSERT_TRUE(defaults->setString("nextGlobalInvoiceNumber", "0041"));
    const QByteArray before = fileBytes(path);
    int calls = 0;
    // The handle has to be kept in a variable, since the observation ends with it.
    const auto observation = defaults->observe("nextGlobalInvoiceNumber", nullptr, false,
                                               [&](const Value&, const Value&) { ++calls; });

    // A file-size limit makes the write fail like a full disk, also for root.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write returns an error that the code under test can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without privileges. The 64 spare bytes leave room for the present file, but not for the 4096
    // digits written below.
    small.rlim_cur = rlim_t(before.size() + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts as true so that the later check can only pass on the result of the failed call.
    bool stored = true;
    {
        const WarningCapture warnings;
        stored = defaults->setString("nextGlobalInvoiceNumber", QString(4096, u'9'));
        EXPECT_TRUE(warnings.text().contains(QStringLiteral("could not save"))) << warnings.text().toStdString();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit is lifted before the old handler returns, so no write can meet the limit with the
    // signal active.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(stored);
    // Observers hear nothing of a setting that could not be saved, in keeping with the old value
    // still being in force.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(defaults->stringForKey("nextGlobalInvoiceNumber"), "0041");
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(folderEntries(folder), QStringList{"Defaults.plist"});
    EXPECT_EQ(open()->stringForKey("nextGlobalInvoiceNumber"), "0041");

    // The same instance can save again after a failure, and this is the first setting the observer
    // is told of.
    EXPECT_TRUE(defaults->setString("nextGlobalInvoiceNumber", "0042"));
    EXPECT_EQ(calls, 1);
}

// The file's identity changes with every rewrite, which replaces it.
ino_t fileIdentity(const QString& path)
{
    struct stat info {};
    // A missing file counts as 0, so a file that vanished would also look changed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(UserDefaultsTest, AnEntryStoredAsBeforeIsNotWrittenAgainButEveryOtherIs)
{
    auto defaults = open();
    ASSERT_TRUE(defaults->setInteger("scope", 2));
    ASSERT_TRUE(defaults->setDouble("rate", 0.0));
    ASSERT_TRUE(defaults->setStringArray("names", {"a", "b"}));
    int calls = 0;
    // Three cases set this key: the same integer, the integer as real and the way back to integer.
    // The first of them rewrites nothing, yet it is counted.
    const auto observation = defaults->observe("scope", nullptr, false, [&](const Value&, const Value&) { ++calls; });
    struct Case {
        const char* name;
        std::function<bool(UserDefaults&)> set;
        bool rewritten;
    };
    // The cases run in order on one instance and build on each other. "back to integer" is
    // rewritten only because the case before it left scope as the real 2.0, and the value types
    // are compared as well as the numbers.
    const std::vector<Case> cases{
        {"same integer", [](UserDefaults& d) { return d.setInteger("scope", 2); }, false},
        {"same array", [](UserDefaults& d) { return d.setStringArray("names", {"a", "b"}); }, false},
        {"same zero", [](UserDefaults& d) { return d.setDouble("rate", 0.0); }, false},
        {"negative zero", [](UserDefaults& d) { return d.setDouble("rate", -0.0); }, true},
        {"integer as real", [](UserDefaults& d) { return d.setDouble("scope", 2.0); }, true},
        {"back to integer", [](UserDefaults& d) { return d.setInteger("scope", 2); }, true},
        {"other array", [](UserDefaults& d) { return d.setStringArray("names", {"b", "a"}); }, true},
        {"new key", [](UserDefaults& d) { return d.setBool("fresh", false); }, true},
        {"absent key removed", [](UserDefaults& d) { return d.removeObjectForKey("missing"); }, false},
    };
    for (const auto& c : cases) {
        const ino_t before = fileIdentity(path);
        // Success is also returned where no write was needed, even for removing a key that was not
        // there.
        EXPECT_TRUE(c.set(*defaults)) << c.name;
        EXPECT_EQ(fileIdentity(path) != before, c.rewritten) << c.name;
    }
    // Observers hear of every setting, rewritten or not.
    EXPECT_EQ(calls, 3);
    const auto reopened = open();
    // The two zeros compare equal, so only the sign bit shows that the negative one was saved.
    EXPECT_TRUE(std::signbit(*reopened->objectForKey("rate")->real()));
    EXPECT_EQ(reopened->objectForKey("scope")->integer(), 2);
    EXPECT_EQ(reopened->stringArrayForKey("names"), (QStringList{"b", "a"}));
}

TEST_F(UserDefaultsTest, UnreadableFileIsSetAsideAndReported)
{
    // The name of the file set aside carries the current time, so the clock is held still to make
    // that name predictable.
    Clock::setNow(Date(1741176000.0));
    const QString stamp = QDateTime::fromSecsSinceEpoch(1741176000).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = path + QStringLiteral(".unreadable-") + stamp;
    // The text opens with the header of a valid binary list, so a look at the first bytes alone
    // would not reject it.
    const QByteArray junk("bplist00 this is not what it says");
    writeFile(path, junk);
    {
        const WarningCapture warnings;
        auto defaults = open();
        EXPECT_TRUE(warnings.text().contains(aside)) << warnings.text().toStdString();
        EXPECT_FALSE(defaults->objectForKey("anything"));
        // Once the bad file has been moved away, the instance starts empty and can save under the
        // usual name.
        EXPECT_TRUE(defaults->setInteger("fresh", 1));
    }
    EXPECT_EQ(fileBytes(aside), junk);
    EXPECT_EQ(open()->integerForKey("fresh"), 1);

    // A second failure in the same second, here a list that is no dictionary, keeps the first copy.
    const QByteArray array = PropertyList(Array{1}).toBinary();
    writeFile(path, array);
    {
        const WarningCapture warnings;
        // The file is read during construction, so this instance can be dropped at once and the
        // warning has still been given.
        open();
        EXPECT_TRUE(warnings.text().contains(aside + QStringLiteral("-2"))) << warnings.text().toStdString();
    }
    Clock::reset();
    EXPECT_EQ(fileBytes(aside), junk);
    EXPECT_EQ(fileBytes(aside + QStringLiteral("-2")), array);
    // The file was moved and not copied, and opening alone writes no new one.
    EXPECT_FALSE(QFile::exists(path));
}

// The console is not where a user looks: every problem with the file also reaches the reporter,
// the ones met before it was set as soon as it is.
TEST_F(UserDefaultsTest, ProblemsWithTheFileReachTheReporterAlsoWhenSetLater)
{
    writeFile(path, "bplist00 this is not what it says");
    auto defaults = open();
    QStringList heard;
    defaults->setProblemReporter([&](const QString& message) { heard.append(message); });
    // The message dates from open() and is handed over within the call that sets the reporter,
    // with no further access to the defaults.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.front().contains(QStringLiteral("could not read its defaults file ") + path)) << heard.front().toStdString();

    // With its folder gone, the file has nowhere to be saved, so the next setting fails.
    QDir(folder).removeRecursively();
    {
        const WarningCapture warnings;
        EXPECT_FALSE(defaults->setBool("deleteClientWarning", true));
        EXPECT_TRUE(warnings.text().contains(QStringLiteral("could not save"))) << warnings.text().toStdString();
    }
    ASSERT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard.back().contains(QStringLiteral("could not save its defaults to ") + path)) << heard.back().toStdString();
    // The key had no value before the failed setting, so it reads as absent, which is false.
    EXPECT_FALSE(defaults->boolForKey("deleteClientWarning"));
}

// A defaults file put in place by someone else while the defaults are in use, such as a folder
// restored from a backup, is never written over with what this run holds; the refusal is reported.
TEST_F(UserDefaultsTest, AFileReplacedFromOutsideIsNotWrittenOver)
{
    auto defaults = open();
    ASSERT_TRUE(defaults->setString("nextGlobalInvoiceNumber", "0041"));
    // The replacement is built in another folder and moved over the path, so a different file
    // takes the name instead of new content being written into the old one.
    const QString restored = test::freshFolder() + QStringLiteral("/Defaults.plist");
    writeFile(restored, PropertyList(Dictionary{{"nextGlobalInvoiceNumber", PropertyList(QStringLiteral("0107"))}}).toBinary());
    ASSERT_EQ(::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
    const QByteArray replacement = fileBytes(path);
    QStringList heard;
    defaults->setProblemReporter([&](const QString& message) { heard.append(message); });

    {
        const WarningCapture warnings;
        EXPECT_FALSE(defaults->setString("nextGlobalInvoiceNumber", "0042"));
    }
    EXPECT_EQ(fileBytes(path), replacement);
    // Opening and the first save went well, so the refused save is the only message.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.front().contains(path + QStringLiteral(" was replaced"))) << heard.front().toStdString();
    // A new instance accepts the replacement as its own file and reads the value it brought.
    EXPECT_EQ(open()->stringForKey("nextGlobalInvoiceNumber"), "0107");

    // Removed instead, the file is written again.
    QFile::remove(path);
    auto fresh = open();
    ASSERT_TRUE(fresh->setString("nextGlobalInvoiceNumber", "0001"));
    // This instance has already saved to the file, so its next setting finds the file missing.
    // That is not treated as a replacement, and the save succeeds.
    QFile::remove(path);
    EXPECT_TRUE(fresh->setString("nextGlobalInvoiceNumber", "0002"));
    EXPECT_EQ(open()->stringForKey("nextGlobalInvoiceNumber"), "0002");
}

TEST_F(UserDefaultsTest, AFileBeyondTheSizeLimitIsSetAsideUnread)
{
    // A valid list, only far larger than any defaults file.
    writeFile(path, PropertyList(Dictionary{{"big", QByteArray(17 * 1024 * 1024, 'x')}}).toBinary());
    const WarningCapture warnings;
    auto defaults = open();
    EXPECT_FALSE(defaults->objectForKey("big"));
    EXPECT_TRUE(warnings.text().contains(QStringLiteral("larger than"))) << warnings.text().toStdString();
}

TEST_F(UserDefaultsTest, UnreadableGlobalFileIsIgnoredAndLeftAlone)
{
    writeFile(globalPath, "<plist><array>");
    const WarningCapture warnings;
    auto defaults = open();
    EXPECT_TRUE(warnings.text().contains(globalPath)) << warnings.text().toStdString();
    // Unlike the application's own file, a broken global file is not renamed, and the
    // application's settings can still be saved.
    EXPECT_EQ(fileBytes(globalPath), "<plist><array>");
    EXPECT_TRUE(defaults->setBool("works", true));
}

TEST_F(UserDefaultsTest, ObserversSeeOldAndNewEffectiveValues)
{
    auto defaults = open();
    defaults->registerDefaults({{"maxIdleTime", 15}});
    std::vector<std::string> calls;
    // The returned closure keeps a reference to calls and the bare pointer who, so calls must
    // outlive the observations and who must be a string literal or live as long.
    const auto record = [&calls](const char* who) {
        return [&calls, who](const Value& oldValue, const Value& newValue) {
            // An absent value becomes "none" and one that is no integer becomes -1, so the
            // expected strings show both at a glance.
            const auto text = [](const Value& value) {
                return value ? std::to_string(value->integer().value_or(-1)) : std::string("none");
            };
            calls.push_back(std::string(who) + ":" + text(oldValue) + "->" + text(newValue));
        };
    };
    // The third argument asks for a call at once, with no old value and the present one as new.
    // The handle is not const because it is replaced further down to end the observation.
    auto first = defaults->observe("maxIdleTime", nullptr, true, record("first"));
    EXPECT_EQ(calls, std::vector<std::string>{"first:none->15"});
    auto context = std::make_unique<QObject>();
    const auto second = defaults->observe("maxIdleTime", context.get(), false, record("second"));
    // Its label appears in none of the expected lists, which shows that observers hear only of
    // their own key.
    const auto other = defaults->observe("otherKey", nullptr, false, record("other"));
    calls.clear();

    defaults->setInteger("maxIdleTime", 30);
    defaults->setInteger("maxIdleTime", 30);
    defaults->removeObjectForKey("maxIdleTime"); // falls back on the registered value
    EXPECT_EQ(calls, (std::vector<std::string>{"first:15->30", "second:15->30", "first:30->30", "second:30->30",
                                               "first:30->15", "second:30->15"}));

    calls.clear();
    // The application holds no value at this point, so the new registration changes what a read
    // returns, and observers are told.
    defaults->registerDefaults({{"maxIdleTime", 20}});
    defaults->setInteger("maxIdleTime", 5);
    defaults->registerDefaults({{"maxIdleTime", 25}}); // hidden by the application domain: no change
    EXPECT_EQ(calls, (std::vector<std::string>{"first:15->20", "second:15->20", "first:20->5", "second:20->5"}));

    calls.clear();
    // The two observations end in different ways: the second when its context object is destroyed,
    // the first when its handle is overwritten by an empty one.
    context.reset();
    first = UserDefaults::Observation();
    defaults->setInteger("maxIdleTime", 6);
    EXPECT_TRUE(calls.empty());
}

TEST(UserDefaultsLocationTest, ConfigFolderVariableNamesTheGlobalFile)
{
    // The variable belongs to the whole process and later tests may depend on it, so its value is
    // kept.
    const QByteArray saved = qgetenv(UserDefaults::configFolderVariable);
    qputenv(UserDefaults::configFolderVariable, "/somewhere/config");
    EXPECT_EQ(UserDefaults::defaultGlobalDefaultsFile(), QStringLiteral("/somewhere/config/GlobalDefaults.plist"));
    // A null result means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being set to an empty value.
    if (saved.isNull())
        qunsetenv(UserDefaults::configFolderVariable);
    else
        qputenv(UserDefaults::configFolderVariable, saved);
}

} // namespace

TEST_F(UserDefaultsTest, DeferredWritesReachObserversAtOnceAndTheFileOnceAtTheEnd)
{
    auto defaults = open();
    int heard = 0;
    // Only "b" is observed: it is set to 2 and then to 3, so two calls are expected, and setting
    // "a" adds none.
    auto observation = defaults->observe("b", nullptr, false, [&](const auto&, const auto&) { ++heard; });
    const qint64 before = defaults->fileWriteCount();
    {
        UserDefaults::DeferredWrites outer(*defaults);
        {
            // The end of this inner scope must not write, because the outer one is still open. The
            // unchanged count and the second instance that finds no "a" both check this after the
            // block.
            UserDefaults::DeferredWrites inner(*defaults);
            EXPECT_TRUE(defaults->setInteger("a", 1));
            EXPECT_TRUE(defaults->setInteger("b", 2));
        }
        EXPECT_TRUE(defaults->setInteger("b", 3));
        // Reads on the same instance already see the value that is still waiting to be written.
        EXPECT_EQ(defaults->integerForKey("b"), 3);
        EXPECT_EQ(heard, 2);
        EXPECT_EQ(defaults->fileWriteCount(), before);
        EXPECT_FALSE(open()->objectForKey("a"));
    }
    // Three settings come to a single write, made when the outermost scope ends.
    EXPECT_EQ(defaults->fileWriteCount(), before + 1);
    EXPECT_EQ(open()->integerForKey("b"), 3);
    { UserDefaults::DeferredWrites unused(*defaults); }
    // A scope in which nothing was set ends without a write.
    EXPECT_EQ(defaults->fileWriteCount(), before + 1);
}
