#include "app/MainWindowToolbarView.h"
#include "app/AccountViewController.h"
#include "app/AppKeys.h"
#include "app/AppResources.h"
#include "app/JobStripSums.h"
#include "app/ObservationError.h"
#include "app/SelectedObject.h"
#include "app/StatusLines.h"
#include "controls/Alert.h"
#include "controls/ElidedLabel.h"
#include "controls/SystemVersion.h"
#include "controls/ViewHelpers.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessary {

MainWindowToolbarView::MainWindowToolbarView(QWidget* parent)
    : QWidget(parent), m_timerSlot(new QHBoxLayout), m_logo(new QLabel(this)), m_line1(new ElidedLabel(this)),
      m_line2(new ElidedLabel(this)), m_reportsButton(new QPushButton(QString(AppKeys::reports), this)),
      m_badge(new QLabel(m_reportsButton)), m_account(new AccountViewController(this))
{
    setFixedHeight(stripHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(12);
    m_timerSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_timerSlot);

    AppResources::ensureLoaded();
    m_logo->setPixmap(QIcon(QStringLiteral(":/app/logo.svg")).pixmap(QSize(120, 28)));
    layout->addWidget(m_logo);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    QFont bold = m_line1->font();
    bold.setBold(true);
    m_line1->setFont(bold);
    QFont small = m_line2->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_line2->setFont(small);
    m_line2->setForegroundRole(QPalette::PlaceholderText);
    // The names are the user's: long ones are cut short rather than widen the window.
    for (QLabel* line : {m_line1, m_line2}) {
        line->setTextInteractionFlags(Qt::NoTextInteraction);
        lines->addWidget(line);
    }
    layout->addLayout(lines, 1);

    m_reportsButton->setFocusPolicy(Qt::NoFocus);
    m_badge->setText(QStringLiteral("●"));
    m_badge->setStyleSheet(QStringLiteral("color: #e0443e;"));
    m_badge->move(2, 0);
    layout->addWidget(m_reportsButton);
    layout->addWidget(m_account);
    connect(m_reportsButton, &QPushButton::clicked, this, &MainWindowToolbarView::showReportsComingSoon);

    updateStatusLines();
    // Only the newest look draws a line along the strip's leading edge.
    if (SystemVersion::major() >= 27)
        ViewHelpers::addLeadingSeparator(this);
    auto& center = NotificationCenter::defaultCenter();
    m_selectionObservation = center.observe(QString(AppKeys::selectedDetailObjectChangedNotification), nullptr, this,
                                            [this](const Notification& n) { selectedDetailObjectChanged(n); });
    m_tickObservation = center.observe(QString(AppKeys::timerSecondTickNotification), nullptr, this,
                                       [this](const Notification&) { timerSecondTick(); });
    // The badge shows at no start, whatever was stored.
    m_badge->hide();
}

MainWindowToolbarView::~MainWindowToolbarView() = default;

void MainWindowToolbarView::setTimerButton(QWidget* button)
{
    if (m_timerButton)
        m_timerButton->deleteLater();
    m_timerButton = button;
    if (button)
        m_timerSlot->addWidget(button);
}

void MainWindowToolbarView::setClient(std::shared_ptr<Client> client)
{
    m_client = std::move(client);
    stopObserving();
    if (BaseObject::isAlive(m_client))
        observeClient(m_client);
    updateStatusLines();
}

void MainWindowToolbarView::selectedDetailObjectChanged(const Notification& notification)
{
    setClient(nullptr);
    m_job = nullptr;
    stopObserving();
    observeJob(nullptr);
    updateStatusLines();

    const auto object = selectedObject(notification);
    if (!BaseObject::isAlive(object))
        return;
    if (auto client = std::dynamic_pointer_cast<Client>(object)) {
        setClient(client);
        return;
    }
    if (auto job = std::dynamic_pointer_cast<Job>(object)) {
        m_job = job;
        stopObserving();
        observeJob(job);
        updateStatusLines();
    }
}

void MainWindowToolbarView::timerSecondTick()
{
    const auto& id = TimerInfo::shared().currentTimingItemID();
    if (id && JobTimingItem::objectWithID(*id))
        showStatusLines();
}

void MainWindowToolbarView::updateStatusLines()
{
    m_sums.reset();
    showStatusLines();
}

void MainWindowToolbarView::showStatusLines()
{
    std::optional<StatusLines> lines = StatusLines::forClient(m_client);
    if (!lines && BaseObject::isAlive(m_job)) {
        if (!m_sums || !m_sums->fitsRunningItem())
            m_sums = JobStripSums::of(*m_job);
        lines = StatusLines::forJob(m_job, *m_sums);
    }
    m_line1->setVisible(lines.has_value());
    m_line2->setVisible(lines.has_value());
    m_logo->setVisible(!lines);
    if (lines) {
        m_line1->setText(lines->line1);
        m_line2->setText(lines->line2);
    }
}

void MainWindowToolbarView::showReportsComingSoon()
{
    UserDefaults::standard().setBool(QString(AppKeys::newReportsButtonClicked), true);
    m_badge->hide();
    Alert alert(window());
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QString(AppKeys::reports));
    alert.setInformativeText(QString(AppKeys::reportsComingSoon));
    alert.addButton(QString(AppKeys::ok));
    alert.runModal();
}

void MainWindowToolbarView::observeJob(std::shared_ptr<Job> job)
{
    // A change made in the selection's own turn is already in the lines.
    MainQueue::async(
        [this, job] {
            stopObserving();
            // Changes from before the observation are not delivered: the next lines sum afresh.
            m_sums.reset();
            if (!BaseObject::isAlive(job))
                return;
            QPointer<MainWindowToolbarView> self(this);
            m_token = job->observe([self](const db::ObjectChange& change) {
                if (self)
                    self->jobChanged(change);
            });
            for (const auto& section : job->sections().toVector()) {
                if (!BaseObject::isAlive(section))
                    continue;
                m_jobItemsTokens.push_back(section->jobItems().observe([self](const db::CollectionChange& change) {
                    if (self && change.kind == db::CollectionChange::Kind::Update)
                        self->updateStatusLines();
                }));
            }
        },
        this);
}

void MainWindowToolbarView::jobChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: printObservationError(change.error); break;
    case db::ObjectChange::Kind::Change:
        updateStatusLines();
        // A section added later holds items too: its list needs an observation of its own.
        if (std::any_of(change.properties.begin(), change.properties.end(),
                        [](const db::PropertyChange& property) { return property.name == QLatin1String("sections"); }))
            observeJob(m_job);
        break;
    case db::ObjectChange::Kind::Deleted:
        m_job = nullptr;
        stopObserving();
        observeJob(nullptr);
        updateStatusLines();
        break;
    }
}

void MainWindowToolbarView::observeClient(std::shared_ptr<Client> client)
{
    MainQueue::async(
        [this, client] {
            stopObserving();
            if (!BaseObject::isAlive(client))
                return;
            QPointer<MainWindowToolbarView> self(this);
            m_token = client->observe([self](const db::ObjectChange& change) {
                if (!self)
                    return;
                switch (change.kind) {
                case db::ObjectChange::Kind::Error: printObservationError(change.error); break;
                case db::ObjectChange::Kind::Change: self->updateStatusLines(); break;
                case db::ObjectChange::Kind::Deleted: self->setClient(nullptr); break;
                }
            });
        },
        this);
}

void MainWindowToolbarView::stopObserving()
{
    m_token.invalidate();
    for (auto& token : m_jobItemsTokens)
        token.invalidate();
    m_jobItemsTokens.clear();
}

} // namespace tessary
