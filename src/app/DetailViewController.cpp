#include "app/DetailViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/EndEditing.h"
#include "app/JobSplitViewController.h"
#include "app/SceneRegistry.h"
#include "app/SelectedObject.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/Fatal.h"
#include <QVBoxLayout>

namespace tessary {

namespace {
using Filter = std::optional<AppDelegate::DetailViewType>;

Filter currentFilter()
{
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->detailSwitchFilter() : std::nullopt;
}

bool allows(const Filter& filter, AppDelegate::DetailViewType type)
{
    return !filter || *filter == type;
}
} // namespace

DetailViewController::DetailViewController(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_selectionObservation = NotificationCenter::defaultCenter().observe(
        QString(AppKeys::selectedDetailObjectChangedNotification), nullptr, this,
        [this](const Notification& notification) { selectedDetailObjectChanged(notification); });
}

DetailViewController::~DetailViewController() = default;

void DetailViewController::selectedDetailObjectChanged(const Notification& notification)
{
    setDetailObject(selectedObject(notification));
}

void DetailViewController::setDetailObject(std::shared_ptr<BaseObject> object)
{
    // An edit in the pane belongs to the object it was begun on.
    if (object != m_detailObject)
        endEditing(this);
    m_detailObject = std::move(object);
    m_token.invalidate();
    if (BaseObject::isAlive(m_detailObject))
        m_token = m_detailObject->observe([this](const db::ObjectChange& change) { detailObjectChanged(change); });
    showDetail(m_detailObject);
}

void DetailViewController::detailObjectChanged(const db::ObjectChange& change)
{
    // Each pane follows its own object's changes; here only the deletion matters.
    if (change.kind != db::ObjectChange::Kind::Deleted)
        return;
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->postSelectedDetailObjectChanged(nullptr);
    m_token.invalidate();
    setDetailObject(nullptr);
}

template <class T> bool DetailViewController::showPane(const std::shared_ptr<T>& object, QWidget* pane)
{
    auto* detail = dynamic_cast<DetailPane<T>*>(pane);
    if (!detail)
        TESSARY_FATAL(QStringLiteral("A detail scene is of the wrong class"));
    detail->setDetailObject(object);
    embed(pane);
    return true;
}

void DetailViewController::showDetail(const std::shared_ptr<BaseObject>& object)
{
    using Type = AppDelegate::DetailViewType;
    const Filter filter = currentFilter();
    if (BaseObject::isAlive(object)) {
        if (auto job = std::dynamic_pointer_cast<Job>(object)) {
            if (!allows(filter, Type::job)) {
                embed(blankDetailViewController());
                return;
            }
            jobSplitViewController()->setJob(job);
            embed(jobSplitViewController());
            return;
        }
        // Another kind under the filter leaves the shown pane in place.
        if (auto client = std::dynamic_pointer_cast<Client>(object)) {
            if (allows(filter, Type::client))
                showPane(client, clientDetailViewController());
            return;
        }
        if (auto invoice = std::dynamic_pointer_cast<Invoice>(object)) {
            if (allows(filter, Type::invoice))
                showPane(invoice, invoiceDetailViewController());
            return;
        }
        if (auto profile = std::dynamic_pointer_cast<Profile>(object)) {
            if (allows(filter, Type::profile))
                showPane(profile, profileDetailViewController());
            return;
        }
    }
    embed(blankDetailViewController());
}

void DetailViewController::embed(QWidget* pane)
{
    if (pane == m_current)
        return;
    pane->setParent(this);
    m_layout->addWidget(pane);
    pane->show();
    if (m_current) {
        m_layout->removeWidget(m_current);
        m_current->hide();
    }
    m_current = pane;
    // Which commands a shown pane takes changes with it.
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->invalidateMenuItems();
}

QWidget* DetailViewController::pane(QPointer<QWidget>& field, QLatin1StringView storyboard, QLatin1StringView identifier)
{
    if (!field) {
        field = SceneRegistry::shared().create(QString(storyboard), QString(identifier), this);
        if (!field)
            TESSARY_FATAL(QStringLiteral("The detail scene %1 is missing").arg(identifier));
        field->hide();
    }
    return field;
}

JobSplitViewController* DetailViewController::jobSplitViewController()
{
    auto* split = qobject_cast<JobSplitViewController*>(
        pane(m_jobSplit, AppKeys::jobDetailStoryboard, AppKeys::jobDetailIdentifier));
    if (!split)
        TESSARY_FATAL(QStringLiteral("The job detail scene is no job split view"));
    return split;
}

QWidget* DetailViewController::clientDetailViewController()
{
    return pane(m_clientDetail, AppKeys::clientDetailStoryboard, AppKeys::clientDetailIdentifier);
}

QWidget* DetailViewController::invoiceDetailViewController()
{
    return pane(m_invoiceDetail, AppKeys::invoiceDetailStoryboard, AppKeys::invoiceDetailIdentifier);
}

QWidget* DetailViewController::profileDetailViewController()
{
    return pane(m_profileDetail, AppKeys::profileDetailStoryboard, AppKeys::profileDetailIdentifier);
}

QWidget* DetailViewController::blankDetailViewController()
{
    return pane(m_blankDetail, AppKeys::blankDetailStoryboard, AppKeys::blankDetailIdentifier);
}

} // namespace tessary
