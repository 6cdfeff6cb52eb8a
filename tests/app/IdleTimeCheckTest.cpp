#include "ShellTest.h"
#include "app/IdleTimeAlert.h"
#include "app/IdleTimeCheck.h"
#include "app/SceneRegistry.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"
#include <QEventLoop>
#include <QTimer>
#include <limits>

namespace tessary::test {
namespace {

// Stands in for the idle alert: records each showing and runs a nested loop, as a modal alert does.
class FakeIdleAlert : public QWidget, public IdleTimeAlert {
public:
    void showIdleTimeAlert(double idleTime, std::shared_ptr<JobItem> jobItem) override
    {
        shown.push_back(idleTime);
        shownFor = jobItem;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (whileOpen)
                whileOpen();
            loop.quit();
        });
        loop.exec();
    }
    static inline std::vector<double> shown;
    static inline std::shared_ptr<JobItem> shownFor;
    static inline std::function<void()> whileOpen;
};

class IdleTimeCheckTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        Preferences::registerDefaultPreferences();
        Preferences::setWarnAboutIdleTime(true);
        Preferences::setMaxIdleTimeMinutes(5);
        FakeIdleAlert::shown.clear();
        FakeIdleAlert::shownFor.reset();
        FakeIdleAlert::whileOpen = nullptr;
        SceneRegistry::shared().registerScene(QString(AppKeys::idleTimeStoryboard), QString(AppKeys::idleTimeWindowIdentifier),
                                              [](QWidget* parent) -> QWidget* {
                                                  auto* alert = new FakeIdleAlert;
                                                  alert->setParent(parent);
                                                  return alert;
                                              });
        database().write([&] {
            auto job = m_delegate->profile()->clients().first()->jobs().first();
            m_jobItem = JobItem::create(*JobItemSection::create(*job, database(), 0), database(), 0);
            m_timing = JobTimingItem::create(*m_jobItem, 0, database());
        });
        m_running = m_timing;
        Clock::setNow(Date(1000));
        m_check = std::make_unique<IdleTimeCheck>(m_source, [this] { return m_running; });
    }
    void TearDown() override
    {
        m_check.reset();
        SceneRegistry::shared().clear();
        Clock::reset();
        Preferences::setMaxIdleTimeMinutes(15);
        ShellTest::TearDown();
    }

    // A check at offset seconds after Date(1000), seeing idle seconds of the source.
    void checkAt(double offset, double idle)
    {
        Clock::setNow(Date(1000 + offset));
        m_source.setSeconds(idle);
        m_check->checkIdleTime();
    }

    // Checks at 0.5 s past each second with no input since second 0, up to and including last.
    void idleUntil(int last)
    {
        for (int second = 0; second <= last; ++second)
            checkAt(second + 0.5, second + 0.5);
    }

    FakeIdleTimeSource m_source;
    std::shared_ptr<JobItem> m_jobItem;
    std::shared_ptr<JobTimingItem> m_timing;
    std::shared_ptr<JobTimingItem> m_running;
    std::unique_ptr<IdleTimeCheck> m_check;
};

TEST_F(IdleTimeCheckTest, WorkedExampleShowsOneAlertForTheStretchAndStartsAfresh)
{
    m_check->restartIdleTimer();
    // Checks that fire while the alert is open must not show a second one.
    FakeIdleAlert::whileOpen = [this] {
        EXPECT_FALSE(m_check->isTimerRunning());
        checkAt(600.6, 0.4);
        checkAt(600.7, 0.2);
    };
    idleUntil(599);
    EXPECT_EQ(m_check->idleStartDate(), Date(1000.5));
    EXPECT_TRUE(FakeIdleAlert::shown.empty());

    checkAt(600.5, 0.3); // the user typed at 600.2
    ASSERT_EQ(FakeIdleAlert::shown.size(), 1u);
    EXPECT_DOUBLE_EQ(FakeIdleAlert::shown[0], 600.0);
    EXPECT_EQ(FakeIdleAlert::shownFor->id(), m_jobItem->id());
    EXPECT_EQ(m_check->idleTime(), 0.0);
    EXPECT_TRUE(m_check->isTimerRunning());

    checkAt(601.5, 1.3);
    EXPECT_EQ(m_check->idleStartDate(), Date(1601.5));
    EXPECT_EQ(FakeIdleAlert::shown.size(), 1u);
}

TEST_F(IdleTimeCheckTest, OnlyAStretchLongerThanTheLimitWarns)
{
    struct Case {
        double returnAt;
        size_t alerts;
    };
    for (Case c : {Case{300.5, 0}, Case{300.6, 1}}) {
        FakeIdleAlert::shown.clear();
        checkAt(0.5, 0.5); // the stretch starts at 0.5
        checkAt(200.5, 200.5);
        checkAt(c.returnAt, 0.05);
        EXPECT_EQ(FakeIdleAlert::shown.size(), c.alerts) << c.returnAt;
        Clock::setNow(Date(1000));
        m_check->restartIdleTimer();
    }
}

TEST_F(IdleTimeCheckTest, NoRunningOrADeletedItemShowsNothingAndResets)
{
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            m_running.reset();
        else {
            m_running = m_timing;
            database().write([&] { database().remove(m_jobItem); });
        }
        idleUntil(700);
        checkAt(701, 0.1);
        EXPECT_TRUE(FakeIdleAlert::shown.empty());
        EXPECT_EQ(m_check->idleTime(), 0.0);
    }
}

TEST_F(IdleTimeCheckTest, OpeningTheWindowIgnoresThePreferences)
{
    Preferences::setWarnAboutIdleTime(false);
    m_check->restartIdleTimer();
    EXPECT_FALSE(m_check->isTimerRunning());
    Clock::setNow(Date(1042));
    m_check->openIdleTimeWindow();
    ASSERT_EQ(FakeIdleAlert::shown.size(), 1u);
    EXPECT_DOUBLE_EQ(FakeIdleAlert::shown[0], 42.0); // from the moment the check was made
    EXPECT_FALSE(m_check->isTimerRunning());

    m_running.reset();
    m_check->openIdleTimeWindow();
    EXPECT_EQ(FakeIdleAlert::shown.size(), 1u);
}

TEST_F(IdleTimeCheckTest, TurningWarningsOnMidStretchCountsAShortReturn)
{
    idleUntil(400);
    Preferences::setWarnAboutIdleTime(false);
    m_check->restartIdleTimer();
    Preferences::setWarnAboutIdleTime(true);
    Clock::setNow(Date(1900));
    m_check->restartIdleTimer();
    EXPECT_EQ(m_check->idleStartDate(), Date(1900));
    checkAt(901, 2.0); // fewer than the 400.5 stored: a return of about a second
    EXPECT_TRUE(FakeIdleAlert::shown.empty());
    EXPECT_EQ(m_check->idleTime(), 0.0);
}

TEST_F(IdleTimeCheckTest, AHugeLimitSaturatesInsteadOfOverflowing)
{
    const int64_t huge = std::numeric_limits<int64_t>::max() / 2;
    EXPECT_EQ(IdleTimeCheck::limitSeconds(huge), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(IdleTimeCheck::limitSeconds(-huge), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(IdleTimeCheck::limitSeconds(15), 900);
    Preferences::setMaxIdleTimeMinutes(huge);
    idleUntil(5000);
    checkAt(5001, 0.1);
    EXPECT_TRUE(FakeIdleAlert::shown.empty());
}

TEST_F(IdleTimeCheckTest, TheTimerFollowsTheWarningPreference)
{
    m_check->restartIdleTimer();
    EXPECT_TRUE(m_check->isTimerRunning());
    Preferences::setWarnAboutIdleTime(false);
    m_check->restartIdleTimer();
    EXPECT_FALSE(m_check->isTimerRunning());
}

} // namespace
} // namespace tessary::test
