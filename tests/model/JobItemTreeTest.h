#pragma once
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "support/ModelTest.h"

namespace tessary::test {

// A profile with one client and one job, wired by hand so that these tests depend only on the
// classes of job items, and short ways to add sections, items and timing items.
class JobItemTreeTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            m_profile = std::make_shared<Profile>();
            m_db->add(m_profile);
            m_client = addClient();
            m_job = addJob(*m_client);
        });
    }
    void TearDown() override
    {
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
        ModelTest::TearDown();
    }

    // A moment of the test day.
    static Date at(int hour, int minute = 0) { return Date(1'749'945'600.0 + hour * 3600.0 + minute * 60.0); }

    // The helpers below run inside the caller's write.
    std::shared_ptr<Client> addClient()
    {
        auto client = std::make_shared<Client>();
        m_db->add(client);
        client->setProfile(m_profile);
        m_profile->clients().append(client);
        return client;
    }
    std::shared_ptr<Job> addJob(Client& client, bool archived = false)
    {
        auto job = std::make_shared<Job>();
        m_db->add(job);
        job->setClient(std::static_pointer_cast<Client>(client.self()));
        (archived ? client.archivedJobs() : client.jobs()).append(job);
        return job;
    }
    std::shared_ptr<Job> addFolder(Client& client, bool archived = false)
    {
        auto folder = addJob(client, archived);
        folder->setIsJobFolder(true);
        return folder;
    }
    // Moves the job from its client's list into the folder.
    void putInFolder(Job& job, Job& folder)
    {
        auto client = job.client();
        for (auto list : {client->jobs(), client->archivedJobs()})
            if (const int index = list.indexOf(&job); index >= 0)
                list.removeAt(index);
        folder.subJobs().append(std::static_pointer_cast<Job>(job.self()));
        job.setParentJobFolder(std::static_pointer_cast<Job>(folder.self()));
    }
    std::shared_ptr<JobItemSection> addSection(Job& job)
    {
        return JobItemSection::create(job, *m_db, job.sections().count());
    }
    std::shared_ptr<JobItem> addItem(JobItemSection& section)
    {
        return JobItem::create(section, *m_db, section.jobItems().count());
    }
    // A timed item with the stored duration in the job's first section.
    std::shared_ptr<JobItem> addTimedItem(double seconds)
    {
        auto item = addItem(*m_job->firstSection(*m_db));
        item->setDuration(seconds);
        return item;
    }

    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_job;
};

} // namespace tessary::test
