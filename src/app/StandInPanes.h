#pragma once
#include "app/DetailPane.h"
#include "app/JobItemsPane.h"
#include <QPointer>
#include <QWidget>
#include <memory>

namespace tessary {

class SceneRegistry;

// Empty panes that hold their object, registered under the detail scenes until the libraries of
// the real panes register theirs, so that every selection has a pane to show.
template <class T> class StandInDetailPane : public QWidget, public DetailPane<T> {
public:
    using QWidget::QWidget;
    std::shared_ptr<T> detailObject() const override { return m_object; }
    void setDetailObject(const std::shared_ptr<T>& object) override { m_object = object; }

private:
    std::shared_ptr<T> m_object;
};

class StandInJobItemsPane : public QWidget, public JobItemsPane {
public:
    using QWidget::QWidget;
    std::shared_ptr<Job> job() const override { return m_job.lock(); }
    void setJob(const std::shared_ptr<Job>& job) override { m_job = job; }
    void loadJobOutline() override {}
    void setJobItemDetailViewController(QWidget* detail) override { m_detail = detail; }

private:
    std::weak_ptr<Job> m_job;
    QPointer<QWidget> m_detail;
};

// Registers the stand-ins, the empty pane and the job split view.
void registerDetailScenes(SceneRegistry& registry);

} // namespace tessary
