#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class QSplitter;

namespace tessary {

class Job;
class JobItemsPane;

// The pane of a job: the job-items outline beside the job-item detail, in a split view whose
// divider position is kept.
class JobSplitViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int dividerThickness = 1;

    // Makes both panes from their scenes; a missing or foreign scene stops the application.
    explicit JobSplitViewController(QWidget* parent = nullptr);
    ~JobSplitViewController() override;

    std::shared_ptr<Job> job() const { return m_job; }
    // Hands a different job to the outline and reloads it; the same job again changes nothing.
    void setJob(const std::shared_ptr<Job>& job);

    JobItemsPane* jobItemsPane() const { return m_jobItems; }
    QSplitter* splitView() const { return m_splitView; }

private:
    QSplitter* m_splitView;
    JobItemsPane* m_jobItems = nullptr;
    QPointer<QWidget> m_jobItemDetail;
    std::shared_ptr<Job> m_job;
};

} // namespace tessary
