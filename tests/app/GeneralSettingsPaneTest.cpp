#include "app/GeneralSettingsPane.h"
#include "app/SettingsWindowController.h"
#include "controls/RefusalMark.h"
#include "model/Preferences.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

class GeneralSettingsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults& defaults = UserDefaults::standard();
        for (QLatin1StringView key :
             {UserDefaultsKeys::automaticallyCheckForUpdates, UserDefaultsKeys::warnAboutIdleTime, UserDefaultsKeys::maxIdleTime,
              UserDefaultsKeys::deleteProfileWarning, UserDefaultsKeys::deleteClientWarning, UserDefaultsKeys::deleteJobFolderWarning,
              UserDefaultsKeys::deleteJobWarning, UserDefaultsKeys::deleteJobSectionWarning, UserDefaultsKeys::deleteJobItemWarning,
              UserDefaultsKeys::weekStartDay, UserDefaultsKeys::spinnerAnimationType, UserDefaultsKeys::showMenuIcon,
              UserDefaultsKeys::showDockBadge})
            defaults.removeObjectForKey(QString(key));
        Preferences::registerDefaultPreferences();
        m_controller.showWindow();
        m_pane = m_controller.generalPane();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller.window()));
    }

    template <class T> T* control(const char* name) { return m_pane->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* minutes() { return control<QLineEdit>("idleTimeMinutesTextField"); }
    QString unit() { return control<QLabel>("idleTimeUnitLabel")->text(); }
    void typeMinutes(const QString& text)
    {
        minutes()->setFocus();
        minutes()->selectAll();
        QTest::keyClick(minutes(), Qt::Key_Backspace);
        QTest::keyClicks(minutes(), text);
    }

    SettingsWindowController m_controller;
    GeneralSettingsPane* m_pane = nullptr;
};

TEST_F(GeneralSettingsPaneTest, FirstLaunchShowsTheRegisteredDefaults)
{
    for (const char* on : {"checkForUpdatesCheckbox", "idleTimeWarningCheckbox", "showMenuIconCheckbox", "showDockBadgeCheckbox"})
        EXPECT_EQ(control<QCheckBox>(on)->checkState(), Qt::Checked) << on;
    for (const char* off : {"deleteProfileWarningCheckbox", "deleteClientWarningCheckbox", "deleteJobFolderWarningCheckbox",
                            "deleteJobWarningCheckbox", "deleteJobSectionWarningCheckbox", "deleteJobItemWarningCheckbox"})
        EXPECT_EQ(control<QCheckBox>(off)->checkState(), Qt::Unchecked) << off;
    EXPECT_EQ(minutes()->text(), QStringLiteral("15"));
    EXPECT_TRUE(minutes()->isEnabled());
    EXPECT_EQ(unit(), QStringLiteral("minutes"));
    auto* animation = control<QComboBox>("spinnerAnimationTypePopup");
    EXPECT_EQ(animation->currentData().toInt(), 0);
    auto* week = control<QComboBox>("weekStartDayPopup");
    EXPECT_EQ(week->count(), 7);
    EXPECT_EQ(week->currentIndex(), 0);
}

TEST_F(GeneralSettingsPaneTest, TheIdleRowFitsTheWindowWithRoomBetweenItsParts)
{
    auto* warning = control<QCheckBox>("idleTimeWarningCheckbox");
    auto* unitLabel = control<QLabel>("idleTimeUnitLabel");
    EXPECT_GE(warning->width(), warning->sizeHint().width()) << "the checkbox's title is cut";
    EXPECT_GE(unitLabel->width(), unitLabel->fontMetrics().horizontalAdvance(unitLabel->text())) << "the unit is cut";
    EXPECT_GE(minutes()->x() - (warning->x() + warning->width()), 4);
    EXPECT_GE(unitLabel->x() - (minutes()->x() + minutes()->width()), 4);
    EXPECT_LE(unitLabel->x() + unitLabel->width(), m_pane->width());
}

TEST_F(GeneralSettingsPaneTest, CommittedMinutesChooseTheUnitAndStore)
{
    typeMinutes(QStringLiteral("1"));
    QTest::keyClick(minutes(), Qt::Key_Return);
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 1);
    EXPECT_EQ(unit(), QStringLiteral("minute"));
    typeMinutes(QStringLiteral("2"));
    QTest::keyClick(minutes(), Qt::Key_Return);
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 2);
    EXPECT_EQ(unit(), QStringLiteral("minutes"));
}

TEST_F(GeneralSettingsPaneTest, ClosingTheWindowStoresTypedMinutesButNeverAnEmptyOrOutOfRangeField)
{
    struct Case {
        const char* typed;
        int64_t stored;
    };
    for (Case c : {Case{"42", 42}, Case{"", 42}, Case{"0", 42}, Case{"99999", 42}}) {
        typeMinutes(QString::fromLatin1(c.typed));
        m_controller.window()->close();
        EXPECT_EQ(Preferences::maxIdleTimeMinutes(), c.stored) << c.typed;
        m_controller.showWindow();
        EXPECT_EQ(minutes()->text(), QString::number(c.stored)) << c.typed;
    }
}

TEST_F(GeneralSettingsPaneTest, MinutesTheFieldCannotTakeAreRefusedOnTheField)
{
    struct Case {
        const char* typed;
        Qt::Key end; // Return, or Tab to leave the field
    };
    for (Case c : {Case{"0", Qt::Key_Return}, Case{"", Qt::Key_Return}, Case{"0", Qt::Key_Tab}, Case{"x", Qt::Key_Return},
                   Case{"99999", Qt::Key_Return}}) {
        SCOPED_TRACE(c.typed);
        typeMinutes(QString::fromLatin1(c.typed));
        QTest::keyClick(minutes(), c.end);
        EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 15);
        const RefusalMark* mark = RefusalMark::of(minutes());
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->reason().contains(QStringLiteral("1 to 1440"))) << mark->reason().toStdString();
        typeMinutes(QStringLiteral("15"));
        EXPECT_FALSE(RefusalMark::of(minutes())) << "typing takes the mark away";
    }
    typeMinutes(QStringLiteral("30"));
    QTest::keyClick(minutes(), Qt::Key_Return);
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 30);
    EXPECT_FALSE(RefusalMark::of(minutes()));
}

TEST_F(GeneralSettingsPaneTest, AnOutOfRangeValueIsShownClampedAndKeptUntilEdited)
{
    m_controller.window()->close();
    Preferences::setMaxIdleTimeMinutes(100000);
    m_controller.showWindow();
    EXPECT_EQ(minutes()->text(), QStringLiteral("1440"));
    m_controller.window()->close();
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 100000);
}

TEST_F(GeneralSettingsPaneTest, AnotherWritersMinutesSurviveHidingThePane)
{
    Preferences::setMaxIdleTimeMinutes(77); // an import while the window is open
    m_controller.window()->close();
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 77);
    m_controller.showWindow();
    EXPECT_EQ(minutes()->text(), QStringLiteral("77"));
}

TEST_F(GeneralSettingsPaneTest, TheWeekPopUpStoresTheIndexAndShowsTheStoredDay)
{
    auto* week = control<QComboBox>("weekStartDayPopup");
    week->activated(1);
    EXPECT_EQ(Preferences::weekStartDay(), 1);
    m_controller.window()->close();
    m_controller.showWindow();
    EXPECT_EQ(week->currentIndex(), 1);
    auto* animation = control<QComboBox>("spinnerAnimationTypePopup");
    animation->activated(animation->findData(2));
    EXPECT_EQ(Preferences::spinnerAnimationType(), 2);
}

TEST_F(GeneralSettingsPaneTest, CheckboxesStoreOnlyTheOnStateAndTheIdleWarningGatesTheField)
{
    auto* box = control<QCheckBox>("deleteJobWarningCheckbox");
    box->setTristate(true);
    box->setCheckState(Qt::Unchecked);
    box->click(); // the next state of a tristate box is the mixed one
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(Preferences::deleteJobWarning());
    box->click();
    EXPECT_TRUE(Preferences::deleteJobWarning());

    auto* idle = control<QCheckBox>("idleTimeWarningCheckbox");
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_FALSE(Preferences::warnAboutIdleTime());
    EXPECT_FALSE(minutes()->isEnabled());
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_TRUE(Preferences::warnAboutIdleTime());
    EXPECT_TRUE(minutes()->isEnabled());
}

TEST_F(GeneralSettingsPaneTest, FillingWritesNothing)
{
    int writes = 0;
    auto token = UserDefaults::standard().observe(QString(UserDefaultsKeys::maxIdleTime), nullptr, false,
                                                  [&](const UserDefaults::Value&, const UserDefaults::Value&) { ++writes; });
    auto weekToken = UserDefaults::standard().observe(QString(UserDefaultsKeys::weekStartDay), nullptr, false,
                                                      [&](const UserDefaults::Value&, const UserDefaults::Value&) { ++writes; });
    m_controller.window()->close();
    m_controller.showWindow();
    m_pane->fill();
    m_controller.window()->close();
    EXPECT_EQ(writes, 0);
}

} // namespace
} // namespace tessary::test
