#pragma once
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "support/ModelTest.h"
#include <ostream>

namespace tessary {
// Readable failures: gtest would print the bytes.
inline void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toStdString();
}
} // namespace tessary

namespace tessary::test {

// A profile with one client, built by hand, and short ways to make jobs and folders with the
// creators under test.
class JobTreeTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            m_profile = std::make_shared<Profile>();
            m_db->add(m_profile);
            m_client = addClient();
        });
    }
    void TearDown() override
    {
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
        ModelTest::TearDown();
    }


    // The helpers below run inside the caller's write.
    std::shared_ptr<Client> addClient()
    {
        auto client = std::make_shared<Client>();
        m_db->add(client);
        client->setProfile(m_profile);
        m_profile->clients().append(client);
        return client;
    }
    std::shared_ptr<Job> newJob(Client& client, bool archived = false)
    {
        return Job::create(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
    }
    std::shared_ptr<Job> newJob(Job& folder) { return Job::create(folder, *m_db, folder.subJobs().count()); }
    std::shared_ptr<Job> newFolder(Client& client, bool archived = false)
    {
        return Job::createFolder(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
    }
    std::shared_ptr<Job> newFolder(Job& folder) { return Job::createFolder(folder, *m_db, folder.subJobs().count()); }
    // The moving steps of the sidebar: out of the old list, into the new one.
    void moveInto(Job& job, db::List<Job> list, const std::shared_ptr<Job>& folder)
    {
        job.removeFromParent();
        list.append(std::static_pointer_cast<Job>(job.self()));
        job.setParentJobFolder(folder);
    }
    std::shared_ptr<JobItem> firstItem(Job& job) { return job.sections().at(0)->jobItems().at(0); }
    std::shared_ptr<JobTimingItem> addStretch(JobItem& item, double seconds)
    {
        auto stretch = JobTimingItem::create(item, item.timingItems().count(), *m_db);
        stretch->setDuration(seconds);
        return stretch;
    }

    template <class T> int countOf() { return static_cast<int>(m_db->allObjects(T::schema()).size()); }

    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Client> m_client;
};

} // namespace tessary::test
