/*
 * Checks which trashed objects a purge deletes for good, what goes with them and how many commits
 * that takes. The fixture builds one chain from an account down to a timing item. Tests set the
 * clock back to trash an object, return to the present, run the purge and ask the objects whether
 * they are invalidated. The fixture's shared pointers keep the C++ objects in memory after their
 * deletion, which is what makes that question possible.
 */
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/TrashPurge.h"
#include "support/ModelTest.h"
#include <QFile>
#include <cstdlib>
#include <ctime>

namespace tessary {
namespace {

// Seconds in a day, 86,400, as a double so that tests can work with fractions of a day: 1.0 / day
// is one second expressed in days.
constexpr double day = 24 * 60 * 60;

// Local time in another zone for one test.
class TimeZoneScope {
public:
    // The old value is read before it is overwritten. qgetenv gives an empty array both for an
    // unset and for an empty variable, so a separate flag records whether TZ existed.
    explicit TimeZoneScope(const char* zone) : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library take up the changed TZ; the destructor needs the same call after
        // putting the old state back.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_hadOld;
};

class TrashPurgeTest : public test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            account = Account::create(*m_db);
            profile = account->profiles().at(0);
            client = profile->clients().at(0);
            job = client->jobs().at(0);
            section = JobItemSection::create(*job, *m_db, 0);
            item = JobItem::create(*section, *m_db, 0);
            timing = JobTimingItem::create(*item, 0, *m_db);
        });
    }

    // Trashes the object as the application does, that many days before now.
    template <class T> void trashDaysAgo(const std::shared_ptr<T>& object, double days)
    {
        const Date now = Clock::now();
        // The trash date comes from the clock at the moment of the move. For 31 days the clock
        // goes back 2,678,400 seconds, and it returns to the saved time afterwards so that the
        // purge sees the object at that age.
        Clock::setNow(now.addingSeconds(-days * day));
        write([&] { object->moveToTrash(); });
        Clock::setNow(now);
    }

    // The commits that reach an observer of the whole database while the purge runs.
    int purgeCountingCommits()
    {
        int commits = 0;
        // Registered after the test's own writes, so those are not meant to count. The queue is
        // drained before the counter is read, because notifications may still be waiting there.
        auto token = m_db->observe([&] { ++commits; });
        purgeTrash(*m_db);
        MainQueue::drain();
        return commits;
    }

    std::shared_ptr<Account> account;
    std::shared_ptr<Profile> profile;
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job;
    std::shared_ptr<JobItemSection> section;
    std::shared_ptr<JobItem> item;
    std::shared_ptr<JobTimingItem> timing;
};

TEST_F(TrashPurgeTest, NothingExpiredMeansNoWriteAtAll)
{
    // One day short of the cut-off: the purge must leave the object in the trash and open no write
    // that observers would notice.
    trashDaysAgo(item, 29);
    EXPECT_EQ(purgeCountingCommits(), 0);
    EXPECT_FALSE(item->isInvalidated());
    EXPECT_TRUE(item->isTrashed());
}

TEST_F(TrashPurgeTest, AnObjectTrashedMoreThanThirtyDaysAgoGoesWithWhatItOwns)
{
    trashDaysAgo(item, 31);
    // The item and its timing item go in a single commit. The section survives, and its list no
    // longer holds the deleted item.
    EXPECT_EQ(purgeCountingCommits(), 1);
    EXPECT_TRUE(item->isInvalidated());
    EXPECT_TRUE(timing->isInvalidated());
    EXPECT_TRUE(section->jobItems().isEmpty());
    EXPECT_FALSE(section->isInvalidated());
}

TEST_F(TrashPurgeTest, TheCutOffIsThirtyCalendarDays)
{
    std::shared_ptr<JobItemSection> older;
    write([&] { older = JobItemSection::create(*job, *m_db, 1); });
    trashDaysAgo(section, 30 - 1.0 / day); // a second younger than the cut-off
    // In seconds, this section has been in the trash for 2,592,001 and the other for 2,591,999,
    // one on either side of thirty days of 24 hours.
    trashDaysAgo(older, 30 + 1.0 / day);
    purgeTrash(*m_db);
    EXPECT_FALSE(section->isInvalidated());
    EXPECT_TRUE(older->isInvalidated());
}

TEST_F(TrashPurgeTest, ThirtyCalendarDaysOverAClockChangeAreAnHourShort)
{
    // Without the zone's data there would be no clock change, and the shorter cut-off tested here
    // would not arise.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    const TimeZoneScope berlin("Europe/Berlin");
    // 15 April 2025, 12:00 in Berlin; 30 days before is 16 March, 12:00, before the clocks went
    // forward, so the cut-off lies 30 days less one hour back.
    Clock::setNow(Date(1'744'711'200));
    std::shared_ptr<JobItemSection> older;
    write([&] { older = JobItemSection::create(*job, *m_db, 1); });
    // The cut-off lies 29 days and 23 hours back. This section was trashed 29 days and 22.5 hours
    // ago and stays; the older one, at 29 days and 23.5 hours, goes although 30 full days have not
    // passed.
    trashDaysAgo(section, 30 - 1.5 / 24);
    trashDaysAgo(older, 30 - 0.5 / 24);
    purgeTrash(*m_db);
    EXPECT_FALSE(section->isInvalidated());
    EXPECT_TRUE(older->isInvalidated());
}

TEST_F(TrashPurgeTest, AChildTrashedOnItsOwnWaitsForItsOwnExpiry)
{
    // The job goes to the trash by itself before its client does, so it carries a date of its own,
    // 5 days old, when the client expires.
    trashDaysAgo(job, 5);
    trashDaysAgo(client, 31);
    purgeTrash(*m_db);
    EXPECT_TRUE(client->isInvalidated());
    // Stops the test if the job is gone, since the next lines read its properties.
    ASSERT_FALSE(job->isInvalidated());
    EXPECT_TRUE(job->isTrashed());
    EXPECT_FALSE(job->client());
    EXPECT_FALSE(section->isInvalidated());

    // The job was 5 days in the trash; 25 more days and one second take it just past thirty.
    Clock::advance(25 * day + 1);
    purgeTrash(*m_db);
    EXPECT_TRUE(job->isInvalidated());
    EXPECT_TRUE(section->isInvalidated());
    EXPECT_TRUE(timing->isInvalidated());
}

TEST_F(TrashPurgeTest, AnExpiredJobOfALiveClientLeavesTheClientAlone)
{
    trashDaysAgo(job, 31);
    purgeTrash(*m_db);
    EXPECT_TRUE(job->isInvalidated());
    EXPECT_FALSE(client->isInvalidated());
    EXPECT_TRUE(client->jobs().isEmpty());
    // The archived list is checked too, so the job cannot have moved from one list of the client
    // to the other.
    EXPECT_TRUE(client->archivedJobs().isEmpty());
}

TEST_F(TrashPurgeTest, AnExpiredProfileTakesItsClientsDownToTheTimingItems)
{
    trashDaysAgo(profile, 40);
    purgeTrash(*m_db);
    // Raw base pointers let objects of six classes share one loop; the fixture still owns them.
    for (const db::Object* gone : std::initializer_list<const db::Object*>{profile.get(), client.get(), job.get(),
                                                                           section.get(), item.get(), timing.get()})
        EXPECT_TRUE(gone->isInvalidated()) << gone->objectSchema().name().toStdString();
    EXPECT_FALSE(account->isInvalidated());
    EXPECT_TRUE(account->profiles().isEmpty());
}

TEST_F(TrashPurgeTest, ObjectsDeletedEarlierInTheSamePurgeAreSkipped)
{
    // A job still listed by its client though it carries a trash date: the client's deletion
    // takes it first, and its own turn finds it gone.
    write([&] { job->setTrashedDate(Clock::now().addingSeconds(-40 * day)); });
    // Both are past the cut-off, the job at 40 days and the client at 31, so the purge meets the
    // job as a candidate and also as something the client owns. The single commit shows that both
    // deletions share one write.
    trashDaysAgo(client, 31);
    EXPECT_EQ(purgeCountingCommits(), 1);
    EXPECT_TRUE(client->isInvalidated());
    EXPECT_TRUE(job->isInvalidated());
}

} // namespace
} // namespace tessary
