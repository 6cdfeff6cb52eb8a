#include "app/JobStripSums.h"
#include "app/StatusLines.h"
#include "model/JobTreeTest.h"

namespace tessary {
inline void PrintTo(const StatusLines& lines, std::ostream* out)
{
    *out << '"' << lines.line1.toStdString() << "\" / \"" << lines.line2.toStdString() << '"';
}
} // namespace tessary

namespace tessary::test {
namespace {

class StatusLinesTest : public JobTreeTest {
protected:
    // Acme's job Website: four included items of 7,500 seconds in all at 120 an hour, and one
    // excluded item that counts for nothing.
    void SetUp() override
    {
        JobTreeTest::SetUp();
        write([&] {
            m_client->setName(QStringLiteral("Acme"));
            m_client->setFormatRegionIdentifier(QStringLiteral("en_US"));
            m_client->setCurrencyFormatStyle(NumberFormatter::Style::Currency);
            m_job = newJob(*m_client);
            m_job->setTitle(QStringLiteral("Website"));
            m_job->setHourlyRate(dec("120"));
            auto section = m_job->sections().at(0);
            section->jobItems().removeAll();
            for (double seconds : {1800.0, 1800.0, 1800.0, 2100.0, 999.0}) {
                auto item = JobItem::create(*section, *m_db, section->jobItems().count());
                item->setDuration(seconds);
                m_items.push_back(item);
            }
            m_items.back()->setIncluded(false);
            m_timing = addStretch(*m_items[0], 1800);
            newJob(*m_client);
        });
    }

    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<JobItem>> m_items;
    std::shared_ptr<JobTimingItem> m_timing;
};

TEST_F(StatusLinesTest, ClientNameAndJobCount)
{
    EXPECT_EQ(StatusLines::forClient(m_client), (StatusLines{"Acme", "2 Jobs"}));
    // One job and none are still "Jobs".
    write([&] { m_client->jobs().removeAt(0); });
    EXPECT_EQ(StatusLines::forClient(m_client), (StatusLines{"Acme", "1 Jobs"}));
    write([&] { m_client->jobs().removeAt(0); });
    EXPECT_EQ(StatusLines::forClient(m_client), (StatusLines{"Acme", "0 Jobs"}));
}

TEST_F(StatusLinesTest, JobTotalsCostAndItems)
{
    EXPECT_EQ(StatusLines::forJob(m_job),
              (StatusLines{"Acme - Website", "Total Time: 2:05:00  Cost: $250.00 for 4 items"}));
}

TEST_F(StatusLinesTest, RunningSecondsCountOnlyForTheJobThatHoldsTheTimer)
{
    TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
    TimerInfo::shared().setCurrentTimeSecondsOffset(90);
    EXPECT_EQ(StatusLines::forJob(m_job)->line2, QStringLiteral("Total Time: 2:06:30  Cost: $253.00 for 4 items"));
    const auto other = m_client->jobs().at(1);
    EXPECT_EQ(StatusLines::forJob(other)->line2.left(19), QStringLiteral("Total Time: 0:00:00"));
}

TEST_F(StatusLinesTest, NothingForAJobWithoutClientOrADeletedObject)
{
    write([&] { m_job->setClient(nullptr); });
    EXPECT_FALSE(StatusLines::forJob(m_job));
    write([&] { m_db->remove(m_client); });
    EXPECT_FALSE(StatusLines::forClient(m_client));
    EXPECT_FALSE(StatusLines::forJob(nullptr));
}

// The kept sums with the running item's share added on each tick give the texts of the full sum:
// over a timed stretch, with each rounding, and with the running item in a later section.
TEST_F(StatusLinesTest, KeptSumsShowTheSameTextsAsTheFullSumOnEveryTick)
{
    write([&] {
        auto later = JobItemSection::create(*m_job, *m_db, 1);
        for (double seconds : {95.0, 3601.0}) {
            auto item = JobItem::create(*later, *m_db, later->jobItems().count());
            item->setDuration(seconds);
            m_items.push_back(item);
        }
        m_items.back()->setHourlyRate(dec("33.33"));
        m_items.back()->setUsesCustomHourlyRate(true);
    });
    struct Case {
        RoundMethod method;
        int64_t minutes;
        size_t runningItem;
    };
    for (const Case& c : {Case{RoundMethod::up, 6, 0}, Case{RoundMethod::down, 15, 0}, Case{RoundMethod::nearest, 1, 0},
                          Case{RoundMethod::nearest, 30, 5}, Case{RoundMethod::up, 60, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.method) * 1000 + c.minutes);
        write([&] {
            m_job->setShouldRoundHours(true);
            m_job->setRoundMethod(c.method);
            m_job->setRoundMinutes(c.minutes);
            m_timing = addStretch(*m_items[c.runningItem], 7);
        });
        TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
        const JobStripSums sums = JobStripSums::of(*m_job);
        ASSERT_TRUE(sums.fitsRunningItem());
        for (int second = 0; second <= 7300; second += 7) {
            TimerInfo::shared().setCurrentTimeSecondsOffset(second);
            ASSERT_EQ(StatusLines::forJob(m_job, sums), StatusLines::forJob(m_job)) << second;
        }
    }
    // Another running item, or none, no longer fits the kept sums.
    const JobStripSums sums = JobStripSums::of(*m_job);
    TimerInfo::shared().setCurrentTimingItemID(m_items[0]->timingItems().at(0)->id());
    EXPECT_FALSE(sums.fitsRunningItem());
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    EXPECT_FALSE(sums.fitsRunningItem());
    EXPECT_EQ(StatusLines::forJob(m_job, JobStripSums::of(*m_job)), StatusLines::forJob(m_job));
}

} // namespace
} // namespace tessary::test
