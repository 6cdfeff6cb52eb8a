/*
 * Sets up what the outline tests share: a controller for a job's rows, a pane that records what it
 * is handed, and Qt's model tester on the controller's model. SetUp() observes the timing item
 * notification before it makes the controller, so posts made while that is built are recorded too.
 * A test calls show() to put a job in, which also drains the main queue so that queued row changes
 * are in before it returns. Objects are found in the rows by id, through rowOf().
 */
#pragma once
#include "jobitems/JobItemDetailPane.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "model/InterfaceState.h"
#include "model/JobItemTreeTest.h"
#include "platform/NotificationCenter.h"
#include "app/AppKeys.h"
#include <QAbstractItemModelTester>
#include <memory>

namespace tessary::test {

// What the outline hands to the pane beside it.
class RecordingDetailPane : public JobItemDetailPane {
public:
    // Counts each call, also one that hands over the same item again or null, so a repeated
    // assignment can be told from none.
    void setJobItem(const std::shared_ptr<JobItem>& jobItem) override { this->jobItem = jobItem; ++jobItemAssignments; }
    void setJob(const std::shared_ptr<Job>& job) override { this->job = job; }
    void showJobSettings() override { ++jobSettingsShown; }

    std::shared_ptr<JobItem> jobItem;
    std::shared_ptr<Job> job;
    int jobItemAssignments = 0;
    int jobSettingsShown = 0;
};

// A job of sections, items and timing items shown in a fresh controller, with the model tester
// watching every change.
class OutlineTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        m_selections = NotificationCenter::defaultCenter().observe(
            AppKeys::selectedTimingItemChangedNotification, nullptr, nullptr, [this](const Notification& n) {
                const QString* id = n.objectAs<QString>();
                m_posted << (id ? *id : QStringLiteral("<none>"));
            });
        makeController();
    }
    void TearDown() override
    {
        // The observation ends first, so posts made while the controller goes away do not reach
        // m_posted.
        m_selections.invalidate();
        m_tester.reset();
        m_controller.reset();
        JobItemTreeTest::TearDown();
    }

    void makeController()
    {
        // On a second call the old model's tester must go first: the assignment below destroys the
        // old controller, once the new one is built.
        m_tester.reset();
        m_controller = std::make_unique<JobItemsViewController>();
        m_controller->resize(1200, 800);
        m_controller->setJobItemDetailViewController(&m_pane);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_controller->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // A section with items, each with this many timing items; inside a write.
    std::shared_ptr<JobItemSection> addFilledSection(Job& job, int items, int timings)
    {
        auto section = addSection(job);
        for (int i = 0; i < items; ++i) {
            auto item = addItem(*section);
            for (int t = 0; t < timings; ++t)
                addStretch(*item, at(9 + t), 600);
        }
        return section;
    }

    void show(const std::shared_ptr<Job>& job)
    {
        m_controller->setJob(job);
        MainQueue::drain();
    }

    JobOutlineModel& model() const { return *m_controller->model(); }
    JobOutlineView& view() const { return *m_controller->outlineView(); }
    QModelIndex rowOf(const QString& id) const { return model().firstIndexOf(id); }
    QModelIndex rowOf(const std::shared_ptr<BaseObject>& object) const { return rowOf(object->id()); }
    QStringList rootIDs() const { return model().childIDs({}); }
    // An invalid index stands for the root, so an object for which rowOf() gives one is answered
    // with the root ids.
    QStringList childIDs(const std::shared_ptr<BaseObject>& object) const { return model().childIDs(rowOf(object)); }
    bool isExpanded(const std::shared_ptr<BaseObject>& object) const { return view().isExpanded(rowOf(object)); }

    // Declared before m_controller, so it outlives the controller that was handed its address.
    RecordingDetailPane m_pane;
    std::unique_ptr<JobItemsViewController> m_controller;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    NotificationCenter::Observation m_selections;
    QStringList m_posted;
};

} // namespace tessary::test
