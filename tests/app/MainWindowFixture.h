#pragma once
#include "ShellTest.h"
#include "app/AppKeys.h"
#include "app/JobItemsPane.h"
#include "app/SceneRegistry.h"
#include "app/StandInPanes.h"
#include "model/Invoice.h"
#include <QEvent>
#include <QWidget>

namespace tessary::test {

// A job-items pane that counts its reloads.
class CountingJobItemsPane : public StandInJobItemsPane {
public:
    using StandInJobItemsPane::StandInJobItemsPane;
    void loadJobOutline() override { ++loads; }
    int loads = 0;
};

// Counts how often a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

// A launched shell (an account whose profile has a client with a job) and the detail scenes,
// with a job-items pane that counts its reloads.
class MainWindowFixture : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        m_profile = m_delegate->profile();
        m_client = m_profile->clients().at(0);
        m_job = m_client->jobs().at(0);
        database().write([&] {
            m_otherJob = Job::create(*m_client, false, database(), m_client->jobs().count());
            m_invoice = m_job->invoice() ? m_job->invoice() : Invoice::create(m_job, database());
        });
        MainQueue::drain();
        auto& registry = SceneRegistry::shared();
        registry.clear();
        registerDetailScenes(registry);
        registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemsIdentifier),
                               [this](QWidget* parent) {
                                   m_jobItems = new CountingJobItemsPane(parent);
                                   return m_jobItems;
                               });
    }
    void TearDown() override
    {
        SceneRegistry::shared().clear();
        ShellTest::TearDown();
    }

    void select(std::shared_ptr<BaseObject> object) { m_delegate->postSelectedDetailObjectChanged(std::move(object)); }

    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<Job> m_otherJob;
    std::shared_ptr<Invoice> m_invoice;
    CountingJobItemsPane* m_jobItems = nullptr;
};

} // namespace tessary::test
