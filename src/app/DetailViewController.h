#pragma once
#include "app/DetailPane.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace tessary {

class BaseObject;
class Client;
class Invoice;
class JobSplitViewController;
class Profile;

// The detail area beside the sidebar: one pane at a time for the selected job, client, invoice or
// profile, an empty pane for anything else. Each pane is made once, on first use, and kept.
class DetailViewController : public QWidget {
    Q_OBJECT
public:
    explicit DetailViewController(QWidget* parent = nullptr);
    ~DetailViewController() override;

    QWidget* currentViewController() const { return m_current; }
    std::shared_ptr<BaseObject> detailObject() const { return m_detailObject; }
    // Observes the object while it lives and shows its pane.
    void setDetailObject(std::shared_ptr<BaseObject> object);

    void selectedDetailObjectChanged(const Notification& notification);
    // Picks the pane for the object under the app delegate's detail-switch filter.
    void showDetail(const std::shared_ptr<BaseObject>& object);
    // Places the pane to fill the area; the pane shown already stays untouched.
    void embed(QWidget* pane);

    JobSplitViewController* jobSplitViewController();
    QWidget* clientDetailViewController();
    QWidget* invoiceDetailViewController();
    QWidget* profileDetailViewController();
    QWidget* blankDetailViewController();

private:
    void detailObjectChanged(const db::ObjectChange& change);
    QWidget* pane(QPointer<QWidget>& field, QLatin1StringView storyboard, QLatin1StringView identifier);
    template <class T> bool showPane(const std::shared_ptr<T>& object, QWidget* pane);

    QVBoxLayout* m_layout;
    QPointer<QWidget> m_current;
    db::NotificationToken m_token;
    std::shared_ptr<BaseObject> m_detailObject;
    QPointer<QWidget> m_jobSplit;
    QPointer<QWidget> m_clientDetail;
    QPointer<QWidget> m_invoiceDetail;
    QPointer<QWidget> m_profileDetail;
    QPointer<QWidget> m_blankDetail;
    NotificationCenter::Observation m_selectionObservation;
};

} // namespace tessary
