/*
 * Runs the popover's content: three pop-ups for client, job and job item, a time label and the
 * start/stop button. The state is two items, the selected one and the one being timed, and the
 * timed one wins wherever an item is shown. User actions post start and stop notifications, and
 * the timer's own notifications then set the timed item. Each change of either item ends in
 * refresh, which rebuilds what is shown from the item up through its job, client and profile.
 * Database observations of the shown item lead back to refresh as well.
 */
#include "timer/StatusItemViewController.h"
#include "controls/ElidedLabel.h"
#include "controls/ElidingComboBox.h"
#include "model/Client.h"
#include "model/DurationText.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "platform/MainQueue.h"
#include "timer/TimerKeys.h"
#include <QGridLayout>
#include <QVBoxLayout>
#include <cstdio>

namespace tessary {

namespace {

template <class T> bool isLive(const std::shared_ptr<T>& object) { return object && !object->isInvalidated(); }

// QComboBox draws a row with this description as a separator line.
const QString separatorDescription = QStringLiteral("separator");
const QString indent = QStringLiteral("  ");
// A name and a pop-up fit their longest name up to this width; longer names are cut short, and
// the pop-up's list shows them as wide as the screen allows.
constexpr int widestPopUp = 280;

} // namespace

// One entry of a pop-up as the popover would show it; kept apart from its item, so an unchanged
// list is left as it is.
struct StatusItemViewController::PopUpRow {
    QString title;
    QString id;
    // Set for job items, which stand under their section's heading.
    bool indented = false;
    bool enabled = true;
    bool separator = false;

    QString text() const { return indented ? indent + title : title; }

    // Compares a model item with what makeItem would build for this row. The two must be changed
    // together, or fill would keep stale rows or rebuild unchanged ones.
    bool shownBy(const QStandardItem& item) const
    {
        if (separator)
            return item.data(Qt::AccessibleDescriptionRole).toString() == separatorDescription;
        // For an indented title of 6 characters the shown text must have 8: the two spaces, then
        // the title.
        const QString shown = item.text();
        // Compared in place, so that an unchanged list makes no new strings.
        const bool sameText = indented ? shown.size() == indent.size() + title.size() && shown.startsWith(indent)
                                             && QStringView(shown).mid(indent.size()) == title
                                       : shown == title;
        // The last test keeps an ordinary row from matching a separator, which carries a
        // description.
        return sameText && item.isEnabled() == enabled && item.data(idRole).toString() == id
               && item.data(Qt::AccessibleDescriptionRole).isNull();
    }

    // The caller owns the new item until it hands it to a model, as fill does.
    QStandardItem* makeItem() const
    {
        auto* item = new QStandardItem;
        if (separator) {
            item->setData(separatorDescription, Qt::AccessibleDescriptionRole);
        } else {
            item->setText(text());
            item->setData(id, idRole);
        }
        // Without flags a row can be neither highlighted nor chosen, which keeps separators and
        // section headings from reaching the selection actions.
        item->setFlags(enabled && !separator ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        return item;
    }
};

StatusItemViewController::StatusItemViewController(SelectedJobItemSource selectedJobItemSource, QWidget* parent)
    : QWidget(parent)
{
    m_timerButton = new StatusItemTimerButton(this);
    m_logoImageView = new QLabel(this);
    m_clientNameLabel = new ElidedLabel(this);
    m_jobNameLabel = new ElidedLabel(this);
    m_jobItemNameLabel = new ElidedLabel(this);
    m_jobItemTimeLabel = new QLabel(this);
    m_jobItemTimeLabel->setFont(monospacedDigitFont(m_jobItemTimeLabel->font()));
    m_jobItemTimeLabel->setTextFormat(Qt::PlainText);
    for (QLabel* label : {m_clientNameLabel.data(), m_jobNameLabel.data(), m_jobItemNameLabel.data()})
        label->setMaximumWidth(widestPopUp);
    QFont bold = m_jobItemNameLabel->font();
    bold.setBold(true);
    m_jobItemNameLabel->setFont(bold);
    m_clientPopUpButton = new ElidingComboBox(this);
    m_jobPopUpButton = new ElidingComboBox(this);
    m_jobItemPopUpButton = new ElidingComboBox(this);
    // fill casts each pop-up's model to QStandardItemModel, so these models must keep that type.
    // Each is a child of its pop-up and is deleted with it.
    for (QComboBox* popUp : {m_clientPopUpButton.data(), m_jobPopUpButton.data(), m_jobItemPopUpButton.data()}) {
        // One column from the start: the rows are then inserted alone, without a column insertion
        // nested inside.
        popUp->setModel(new QStandardItemModel(0, 1, popUp));
        popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        popUp->setMinimumContentsLength(16);
        popUp->setMaximumWidth(widestPopUp);
    }
    // activated is sent for the user's choices only. The index that fill sets in code does not
    // come back as an action, which would stop the timer.
    connect(m_clientPopUpButton, &QComboBox::activated, this, &StatusItemViewController::clientSelectionChangedAction);
    connect(m_jobPopUpButton, &QComboBox::activated, this, &StatusItemViewController::jobSelectionChangedAction);
    connect(m_jobItemPopUpButton, &QComboBox::activated, this, &StatusItemViewController::jobItemSelectionChangedAction);
    connect(m_timerButton, &QAbstractButton::clicked, this, &StatusItemViewController::timerButtonAction);

    auto* grid = new QGridLayout;
    grid->addWidget(m_clientNameLabel, 0, 0);
    grid->addWidget(m_clientPopUpButton, 0, 1);
    grid->addWidget(m_jobNameLabel, 1, 0);
    grid->addWidget(m_jobPopUpButton, 1, 1);
    grid->addWidget(m_jobItemNameLabel, 2, 0);
    grid->addWidget(m_jobItemPopUpButton, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_logoImageView, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addWidget(m_jobItemTimeLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_timerButton, 0, Qt::AlignHCenter);

    // Both the source and its answer may be null; refresh then hides the details and disables the
    // button.
    std::shared_ptr<JobItem> selected = selectedJobItemSource ? selectedJobItemSource() : nullptr;
    if (selected)
        setSelectedJobItem(selected);
    else
        refresh();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observations.push_back(center.observe(QString(TimerKeys::timerSecondTickNotification), nullptr, this,
                                            [this](const Notification&) { updateJobItemTimeLabel(); }));
    // A timer that was started before this content was made has already sent its notification, so
    // the running item is read directly here.
    if (const std::optional<QString>& id = TimerInfo::shared().currentTimingItemID())
        if (std::shared_ptr<JobTimingItem> timing = JobTimingItem::objectWithID(*id))
            if (std::shared_ptr<JobItem> item = timing->jobItem()) {
                setTimingJobItem(item);
                setButtonState(StatusItemTimerButton::TimerState::playing);
            }
    m_observations.push_back(center.observe(QString(TimerKeys::activeTimingItemChangedNotification), nullptr, this,
                                            [this](const Notification& n) { handleActiveTimingItemChangedNotification(n); }));
    m_observations.push_back(center.observe(QString(TimerKeys::selectedTimingItemChangedNotification), nullptr, this,
                                            [this](const Notification& n) { handleSelectedTimingItemChangedNotification(n); }));
}

StatusItemViewController::~StatusItemViewController() = default;

void StatusItemViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Set again at every showing, so the button opens with the look that matches the timed item,
    // whatever it was last set to.
    setButtonState(m_timingJobItem ? StatusItemTimerButton::TimerState::playing
                                   : StatusItemTimerButton::TimerState::stopped);
}

// The timed item comes before the selected one, and one that has been invalidated is passed over.
// Null means there is nothing to show.
std::shared_ptr<JobItem> StatusItemViewController::shownJobItem() const
{
    if (isLive(m_timingJobItem))
        return m_timingJobItem;
    if (isLive(m_selectedJobItem))
        return m_selectedJobItem;
    return nullptr;
}

void StatusItemViewController::setButtonState(StatusItemTimerButton::TimerState state) { m_timerButton->setTimerState(state); }

void StatusItemViewController::setSelectedJobItem(std::shared_ptr<JobItem> jobItem)
{
    m_selectedJobItem = std::move(jobItem);
    // While an item is timed the new selection is only remembered: the display and its
    // observations belong to the timed item.
    if (m_timingJobItem)
        return;
    // The old observations end now, while the new ones begin only when the queued block in
    // observeShownJobItem runs.
    invalidateNotificationTokens();
    if (isLive(m_selectedJobItem))
        observeShownJobItem(m_selectedJobItem);
    refresh();
}

void StatusItemViewController::setTimingJobItem(std::shared_ptr<JobItem> jobItem)
{
    m_timingJobItem = std::move(jobItem);
    invalidateNotificationTokens();
    if (isLive(m_timingJobItem)) {
        observeShownJobItem(m_timingJobItem);
        // Makes the timed item the selection too, so that it stays on display after the timer
        // stops. As m_timingJobItem is already set, the call only stores it, and the refresh below
        // does the drawing.
        setSelectedJobItem(m_timingJobItem);
    }
    refresh();
}

void StatusItemViewController::setDetailsVisible(bool visible)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_clientNameLabel, m_jobNameLabel, m_jobItemNameLabel,
                                                           m_jobItemTimeLabel, m_clientPopUpButton, m_jobPopUpButton,
                                                           m_jobItemPopUpButton})
        widget->setVisible(visible);
}

// Rebuilds the whole display from shownJobItem. It can be called at any time and as often as
// needed, since fill leaves unchanged lists alone.
void StatusItemViewController::refresh()
{
    setDetailsVisible(true);
    m_logoImageView->hide();
    const std::shared_ptr<JobItem> shown = shownJobItem();
    if (!shown)
        m_timerButton->setEnabled(false);
    else
        m_timerButton->setEnabled(shown == m_timingJobItem || shown->isEditable());
    // Each link is null unless the one before it is live, so a live profile proves that the item,
    // job and client below it can be used. A break anywhere hides the details.
    std::shared_ptr<Job> job = shown ? shown->job() : nullptr;
    std::shared_ptr<Client> client = isLive(job) ? job->client() : nullptr;
    std::shared_ptr<Profile> profile = isLive(client) ? client->profile() : nullptr;
    if (isLive(profile)) {
        updateJobItemTimeLabel();
        m_jobItemNameLabel->setText(shown->title());
        reloadClientPopUp(profile, client);
        m_clientNameLabel->setText(client->name());
        reloadJobPopUp(client, job);
        m_jobNameLabel->setText(job->title());
        reloadJobItemPopUp(job, shown);
    } else {
        setDetailsVisible(false);
    }
    // Carries the enabled flag set above to the face, which shows a disabled button dimmed.
    m_timerButton->updateAppearance();
}

// Brings a pop-up to the given rows and then to the selected index. Rows are compared first, and
// the model is touched only if the count or some row differs.
void StatusItemViewController::fill(QComboBox* popUp, const std::vector<PopUpRow>& rows, int selected)
{
    auto* model = static_cast<QStandardItemModel*>(popUp->model());
    bool unchanged = model->rowCount() == static_cast<int>(rows.size());
    for (int row = 0; unchanged && row < model->rowCount(); ++row)
        unchanged = rows[static_cast<size_t>(row)].shownBy(*model->item(row));
    if (!unchanged) {
        // One insertion for the whole list: the pop-up lays out its rows once, not once a row.
        QList<QStandardItem*> items;
        items.reserve(static_cast<qsizetype>(rows.size()));
        for (const PopUpRow& row : rows)
            items.append(row.makeItem());
        // Deletes the old items; the model then takes ownership of the new ones.
        model->setRowCount(0);
        model->invisibleRootItem()->appendRows(items);
    }
    // -1 means that no row matches, and the index is left as it is.
    if (selected >= 0)
        popUp->setCurrentIndex(selected);
}

// Builds one enabled, unindented row for each object and sets selected to the index of the one
// with selectedID, or to -1. An empty selectedID matches nothing.
template <class List, class Title>
std::vector<StatusItemViewController::PopUpRow> StatusItemViewController::plainRows(const List& list, Title title,
                                                                                   const QString& selectedID,
                                                                                   int& selected)
{
    std::vector<PopUpRow> rows;
    selected = -1;
    for (const auto& each : list) {
        // The size before the row is added is the index the row will get.
        if (!selectedID.isEmpty() && each->id() == selectedID)
            selected = static_cast<int>(rows.size());
        rows.push_back({title(*each), each->id()});
    }
    return rows;
}

void StatusItemViewController::reloadClientPopUp(const std::shared_ptr<Profile>& profile,
                                                 const std::shared_ptr<Client>& client)
{
    int selected = -1;
    const std::vector<PopUpRow> rows = plainRows(
        profile->currentClients(), [](const Client& each) { return each.name(); }, client ? client->id() : QString(),
        selected);
    // If the client is not among the current ones, selected is -1 and its name appears only in the
    // label beside the pop-up.
    fill(m_clientPopUpButton, rows, selected);
}

void StatusItemViewController::reloadJobPopUp(const std::shared_ptr<Client>& client, const std::shared_ptr<Job>& job)
{
    int selected = -1;
    const std::vector<PopUpRow> rows = plainRows(
        client->currentJobList(), [](const Job& each) { return each.title(); }, job ? job->id() : QString(), selected);
    fill(m_jobPopUpButton, rows, selected);
}

// Lists the items of all the job's sections. The first section has no heading; each later one
// begins with a separator and its title. Sections of two items and one item give rows 0 and 1, a
// separator at 2, the heading at 3 and the last item at 4.
void StatusItemViewController::reloadJobItemPopUp(const std::shared_ptr<Job>& job,
                                                  const std::shared_ptr<JobItem>& jobItem)
{
    std::vector<PopUpRow> rows;
    int selected = -1;
    // Whether the job lets its items be edited is the same for all of them: asked of the first
    // item that is not locked itself, not of every row.
    std::optional<bool> jobAllowsEditing;
    bool first = true;
    for (const std::shared_ptr<JobItemSection>& section : job->sections()) {
        if (!first) {
            rows.push_back({QString(), QString(), false, false, true});
            // A heading is disabled and has no ID, so it cannot be taken for an item.
            rows.push_back({section->title(), QString(), false, false});
        }
        first = false;
        for (const std::shared_ptr<JobItem>& each : section->jobItems()) {
            // A locked item is disabled without asking the job, and does not settle the answer for
            // the others.
            bool editable = !each->locked();
            if (editable) {
                if (!jobAllowsEditing)
                    jobAllowsEditing = each->isEditable();
                editable = *jobAllowsEditing;
            }
            const QString id = each->id();
            // Separators and headings are already counted in the size, so this is the row's index
            // in the pop-up and not its place among the items.
            if (jobItem && id == jobItem->id())
                selected = static_cast<int>(rows.size());
            rows.push_back({each->title(), id, true, editable});
        }
    }
    fill(m_jobItemPopUpButton, rows, selected);
}

// Gives an empty string for a row without an ID or an index out of range; the actions treat that
// as nothing chosen.
QString StatusItemViewController::idAt(const QComboBox* popUp, int index)
{
    return popUp->itemData(index, idRole).toString();
}

void StatusItemViewController::postStop()
{
    NotificationCenter::defaultCenter().post(QString(TimerKeys::stopTimerNotification));
}

// Asks for a start and returns whether it happened. The answer is read right after the post, so it
// counts only if handleActiveTimingItemChangedNotification ran during the post and set
// m_startReported.
bool StatusItemViewController::postStart(const std::shared_ptr<JobItem>& jobItem)
{
    // Cleared first, so that a report from an earlier start is not taken for this one.
    m_startReported = false;
    NotificationCenter::defaultCenter().post(QString(TimerKeys::startTimerNotification), std::any(jobItem->id()));
    // The flag alone is not enough: a later notification within the same post may have cleared the
    // timed item again.
    const bool started = m_startReported && m_timingJobItem;
    m_startReported = false;
    return started;
}

// Moving to another client stops the timer and selects that client's first live item. Nothing is
// started.
void StatusItemViewController::clientSelectionChangedAction(int index)
{
    const QString id = idAt(m_clientPopUpButton, index);
    std::shared_ptr<Client> client = id.isEmpty() ? nullptr : Client::objectWithID(id);
    if (client) {
        std::shared_ptr<Job> job = m_selectedJobItem ? m_selectedJobItem->job() : nullptr;
        std::shared_ptr<Client> current = job ? job->client() : nullptr;
        // Choosing the client already shown changes nothing, so a running timer goes on.
        if (current && current->id() == client->id())
            return;
    }
    setButtonState(StatusItemTimerButton::TimerState::stopped);
    // The stop comes before the selection, because setSelectedJobItem only stores its item while
    // one is still being timed.
    postStop();
    // A client that is not found or has no live item clears the selection, and refresh then hides
    // the details.
    setSelectedJobItem(client ? firstJobItem(client) : nullptr);
}

void StatusItemViewController::jobSelectionChangedAction(int index)
{
    const QString id = idAt(m_jobPopUpButton, index);
    std::shared_ptr<Job> job = id.isEmpty() ? nullptr : Job::objectWithID(id);
    // An invalidated job counts as not found: the timer is stopped and the selection cleared.
    if (!isLive(job))
        job.reset();
    if (job) {
        std::shared_ptr<Job> current = m_selectedJobItem ? m_selectedJobItem->job() : nullptr;
        // As with the client, choosing the same job again leaves the timer and the selected item
        // alone.
        if (current && current->id() == job->id())
            return;
    }
    setButtonState(StatusItemTimerButton::TimerState::stopped);
    postStop();
    setSelectedJobItem(job ? firstJobItem(job) : nullptr);
}

// With no timer running this only selects the item. With one running, the timer moves to the
// chosen item.
void StatusItemViewController::jobItemSelectionChangedAction(int index)
{
    const QString id = idAt(m_jobItemPopUpButton, index);
    // A lambda, so that a switch looks the item up after the stop has been handled and sees the
    // item as it is then.
    auto lookUp = [&id]() -> std::shared_ptr<JobItem> {
        std::shared_ptr<JobItem> item = id.isEmpty() ? nullptr : JobItem::objectWithID(id);
        return isLive(item) ? item : nullptr;
    };
    if (!m_timingJobItem) {
        setSelectedJobItem(lookUp());
        return;
    }
    // A switch is a stop, so the running stretch is stored, then a start on the chosen item.
    postStop();
    std::shared_ptr<JobItem> item = lookUp();
    if (item && postStart(item))
        return;
    // Refused or not found: show the outcome, not the request.
    setButtonState(StatusItemTimerButton::TimerState::stopped);
    // The timed item has to be cleared before the selection is set, or setSelectedJobItem would
    // return without showing it.
    setTimingJobItem(nullptr);
    if (item)
        setSelectedJobItem(item);
}

void StatusItemViewController::timerButtonAction()
{
    // The button's look decides between stop and start, so it has to be kept in step with the
    // timer by each path that changes either.
    if (m_timerButton->timerState() == StatusItemTimerButton::TimerState::playing) {
        // Shown at once, before the timer has answered the stop.
        setButtonState(StatusItemTimerButton::TimerState::stopped);
        postStop();
        return;
    }
    std::shared_ptr<JobItem> item = isLive(m_timingJobItem) ? m_timingJobItem
                                    : isLive(m_selectedJobItem) ? m_selectedJobItem
                                                                : nullptr;
    if (!item)
        return;
    // On success the notification handler has already set the playing look and the timed item.
    // Only a refusal is left to handle here, and the item stays selected.
    if (!postStart(item)) {
        setButtonState(StatusItemTimerButton::TimerState::stopped);
        setSelectedJobItem(item);
    }
}

// Runs at each second tick and from refresh. With no live item to show, the old text is left in
// place.
void StatusItemViewController::updateJobItemTimeLabel()
{
    std::shared_ptr<JobItem> item = shownJobItem();
    if (!item)
        return;
    const QString text = durationString(item->duration() + TimerInfo::shared().runningSeconds(item), true, false);
    const QString shown = m_jobItemTimeLabel->text();
    // Saves the label a repaint when the text has not changed.
    if (text == shown)
        return;
    m_jobItemTimeLabel->setText(text);
    // The digits are monospaced, so a text of the same length fits the same size; a fixed size
    // spares the popover a layout pass at every tick.
    if (text.size() != shown.size()) {
        // Lifts the fixed size of the previous text, then fixes the label at what the new one asks
        // for.
        m_jobItemTimeLabel->setMinimumSize(0, 0);
        m_jobItemTimeLabel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_jobItemTimeLabel->setFixedSize(m_jobItemTimeLabel->sizeHint());
    }
}

// The timer's own word on what is running, and the place where a start asked for by postStart is
// confirmed. No ID, an unknown ID or an invalidated item all count as stopped.
void StatusItemViewController::handleActiveTimingItemChangedNotification(const Notification& notification)
{
    std::shared_ptr<JobItem> item;
    if (const QString* id = notification.objectAs<QString>())
        if (std::shared_ptr<JobTimingItem> timing = JobTimingItem::objectWithID(*id))
            item = timing->jobItem();
    if (isLive(item)) {
        // postStart reads this flag as soon as its post returns.
        m_startReported = true;
        setTimingJobItem(item);
        setButtonState(StatusItemTimerButton::TimerState::playing);
    } else {
        setTimingJobItem(nullptr);
        setButtonState(StatusItemTimerButton::TimerState::stopped);
    }
    m_timerButton->updateAppearance();
}

void StatusItemViewController::handleSelectedTimingItemChangedNotification(const Notification& notification)
{
    std::shared_ptr<JobItem> item;
    // The ID here is that of a job item, while the active-item notification carries that of a
    // timing item.
    if (const QString* id = notification.objectAs<QString>())
        item = JobItem::objectWithID(*id);
    // A null item clears the selection. While an item is timed, the new selection is stored
    // without changing the display.
    setSelectedJobItem(item);
    m_timerButton->updateAppearance();
}

// Takes the sections in order and passes over those without a first item. Null when the job is not
// live or has no items.
std::shared_ptr<JobItem> StatusItemViewController::firstJobItem(const std::shared_ptr<Job>& job)
{
    if (!isLive(job))
        return nullptr;
    for (const std::shared_ptr<JobItemSection>& section : job->sections())
        if (std::shared_ptr<JobItem> item = section->jobItems().first())
            return item;
    return nullptr;
}

// Searches jobs, then sections, then items, and stops at the first live item: if the first job has
// none, the second is searched. Null when the client is not live or nothing is found.
std::shared_ptr<JobItem> StatusItemViewController::firstJobItem(const std::shared_ptr<Client>& client)
{
    if (!isLive(client))
        return nullptr;
    for (const std::shared_ptr<Job>& job : client->jobs())
        for (const std::shared_ptr<JobItemSection>& section : job->sections())
            for (const std::shared_ptr<JobItem>& item : section->jobItems())
                if (isLive(item))
                    return item;
    return nullptr;
}

// Sets up the observations in a later block on the main queue instead of at once. The item is held
// until then but may be invalidated in the meantime, so the block checks it again.
void StatusItemViewController::observeShownJobItem(std::shared_ptr<JobItem> jobItem)
{
    QPointer<StatusItemViewController> self(this);
    MainQueue::async(
        [self, jobItem] {
            // The widget may be destroyed while the block waits.
            if (!self)
                return;
            // Two calls can be queued before either block runs. If A and then B are selected, both
            // blocks run, and this line drops A's observations so that only B's remain.
            self->invalidateNotificationTokens();
            std::shared_ptr<Job> job = isLive(jobItem) ? jobItem->job() : nullptr;
            std::shared_ptr<Client> client = isLive(job) ? job->client() : nullptr;
            // Each step above yields null for an object that is not live, so past this point the
            // item, its job and its client can all be observed.
            if (!isLive(client))
                return;
            // One handler serves the three objects, since a change to any of them can alter the
            // names, the lists or the button.
            auto handler = [self](const db::ObjectChange& change) {
                if (self)
                    self->objectChanged(change);
            };
            self->m_clientNotificationToken = client->observe(handler);
            self->m_jobNotificationToken = job->observe(handler);
            self->m_jobItemNotificationToken = jobItem->observe(handler);
            // Every section is observed, not just the shown item's own, because the job item
            // pop-up lists them all.
            for (const std::shared_ptr<JobItemSection>& section : job->sections())
                self->m_jobItemsNotificationTokens.push_back(
                    section->jobItems().observe([self](const db::CollectionChange& change) {
                        // Other kinds of collection change are ignored, as they do not call for a
                        // new list here.
                        if (self && change.kind == db::CollectionChange::Kind::Update)
                            self->refresh();
                    }));
        },
        this);
}

void StatusItemViewController::objectChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error:
        std::fprintf(stderr, "%s%s\n", TimerKeys::observationErrorPrefix.data(), qPrintable(change.error));
        break;
    case db::ObjectChange::Kind::Change: refresh(); break;
    // Whichever of the three objects was deleted, all the observations end together.
    case db::ObjectChange::Kind::Deleted: invalidateNotificationTokens(); break;
    }
}

// The tokens belong to one shown item and its surroundings, so they are dropped as a set; keeping
// one would let a former item refresh the display.
void StatusItemViewController::invalidateNotificationTokens()
{
    m_clientNotificationToken.reset();
    m_jobNotificationToken.reset();
    m_jobItemNotificationToken.reset();
    m_jobItemsNotificationTokens.clear();
}

} // namespace tessary
