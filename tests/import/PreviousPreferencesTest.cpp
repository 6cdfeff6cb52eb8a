#include "import/PreviousPreferences.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Preferences.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tessary;
using namespace tessary::import;

namespace {

// A home folder holding the previous version's preferences list with the given entries.
QString homeWithPreferences(const QByteArray& bytes)
{
    const QString home = test::freshFolder();
    const QString path = QDir(home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return home;
}

// A home folder whose preferences list is a named pipe.
QString homeWithPipe()
{
    const QString home = test::freshFolder();
    const QString path = QDir(home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
    QDir().mkpath(QFileInfo(path).path());
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return home;
}

QString homeWithPreferences(const PropertyList::Dictionary& entries)
{
    return homeWithPreferences(PropertyList(entries).toBinary());
}

TEST(PreviousPreferences, DateStyleFollowsTheMonthConversions)
{
    const std::vector<std::pair<QString, DateFormatter::Style>> cases = {
        {"%A, %B %e, %Y", DateFormatter::Style::Long}, {"%b %e, %Y", DateFormatter::Style::Medium},
        {"%m/%d/%y", DateFormatter::Style::Short},     {"%b %B", DateFormatter::Style::Long},
        {"%%b", DateFormatter::Style::Medium},         {"%D", DateFormatter::Style::Short},
    };
    for (const auto& [format, style] : cases)
        EXPECT_EQ(PreviousPreferences::dateStyle(format), style) << format.toStdString();
}

TEST(PreviousPreferences, CopiesValuesOfTheirKindOnly)
{
    UserDefaults& defaults = UserDefaults::standard();
    Preferences::setMaxIdleTimeMinutes(5);
    Preferences::setSpinnerAnimationType(1);
    Preferences::setWarnAboutIdleTime(false);
    defaults.setString(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey, "0001");

    // Each of the wrong kind: none is copied and the time preferences fall back.
    const TimePreferences fallback = PreviousPreferences::importPreferences(homeWithPreferences(
        {{"maxIdleTime", "15"}, {"nextGlobalInvoiceNumber", 12}, {"timerButtonAnimationType", "2"},
         {"warnAboutIdleTime", 1}, {"useDecimalTimeNotation", "YES"}, {"dateFormatString", 3}}));
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 5);
    EXPECT_EQ(Preferences::spinnerAnimationType(), 1);
    EXPECT_FALSE(Preferences::warnAboutIdleTime());
    EXPECT_EQ(defaults.stringForKey(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey), "0001");
    EXPECT_FALSE(fallback.useDecimalTimeNotation);
    EXPECT_EQ(fallback.dateStyle, DateFormatter::Style::Short);

    const QString home = homeWithPreferences(
        {{"maxIdleTime", 0}, {"nextGlobalInvoiceNumber", "2019-044"}, {"timerButtonAnimationType", 7},
         {"warnAboutIdleTime", true}, {"useDecimalTimeNotation", true}, {"dateFormatString", "%b %e"},
         {"paperSizeIsMeasuredInInches", false}});
    for (int run = 0; run < 2; ++run) { // a retry copies the same values again
        const TimePreferences copied = PreviousPreferences::importPreferences(home);
        EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 0);
        EXPECT_EQ(Preferences::spinnerAnimationType(), 7);
        EXPECT_TRUE(Preferences::warnAboutIdleTime());
        EXPECT_EQ(defaults.stringForKey(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey), "2019-044");
        EXPECT_TRUE(copied.useDecimalTimeNotation);
        EXPECT_EQ(copied.dateStyle, DateFormatter::Style::Medium);
    }
    EXPECT_EQ(PreviousPreferences::paperSizeIsMeasuredInInches(home), false);
}

TEST(PreviousPreferences, MissingOrUnreadableListsCopyNothing)
{
    Preferences::setMaxIdleTimeMinutes(9);
    const std::vector<std::optional<QString>> homes = {
        std::nullopt,
        test::freshFolder(),
        homeWithPreferences(QByteArray("not a list")),
        homeWithPreferences(PropertyList(PropertyList::Array{PropertyList("maxIdleTime"), PropertyList(3)}).toBinary()),
        homeWithPreferences(QByteArray(PreviousPreferences::maxFileSize + 1, ' ')),
        homeWithPipe(), // opened, it would wait for a writer
    };
    for (const std::optional<QString>& home : homes) {
        const TimePreferences preferences = PreviousPreferences::importPreferences(home);
        EXPECT_FALSE(preferences.useDecimalTimeNotation);
        EXPECT_EQ(preferences.dateStyle, DateFormatter::Style::Short);
        EXPECT_FALSE(PreviousPreferences::paperSizeIsMeasuredInInches(home));
    }
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 9);
}

} // namespace
