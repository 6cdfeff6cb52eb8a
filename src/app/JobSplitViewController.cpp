#include "app/JobSplitViewController.h"
#include "app/JobItemsPane.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "app/SplitViewAutosave.h"
#include "platform/Fatal.h"
#include <QSplitter>
#include <QVBoxLayout>

namespace tessary {

JobSplitViewController::JobSplitViewController(QWidget* parent) : QWidget(parent), m_splitView(new QSplitter(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitView);
    m_splitView->setHandleWidth(dividerThickness);
    m_splitView->setChildrenCollapsible(false);

    const auto& registry = SceneRegistry::shared();
    QWidget* outline = registry.create(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemsIdentifier));
    m_jobItems = dynamic_cast<JobItemsPane*>(outline);
    m_jobItemDetail = registry.create(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemDetailIdentifier));
    if (!m_jobItems || !m_jobItemDetail)
        TESSARY_FATAL(QStringLiteral("The job split view needs the job-items pane and the job-item detail pane"));
    m_splitView->addWidget(outline);
    m_splitView->addWidget(m_jobItemDetail);
    m_splitView->setStretchFactor(0, 1);
    // The outline takes most of the room until the user moves the divider.
    m_splitView->setSizes({640, 320});
    m_jobItems->setJobItemDetailViewController(m_jobItemDetail);
    SplitViewAutosave::attach(m_splitView, QString(AppKeys::jobDetailSplitView));
}

JobSplitViewController::~JobSplitViewController() = default;

void JobSplitViewController::setJob(const std::shared_ptr<Job>& job)
{
    m_job = job;
    if (m_jobItems->job() == job)
        return;
    m_jobItems->setJob(job);
    m_jobItems->loadJobOutline();
}

} // namespace tessary
