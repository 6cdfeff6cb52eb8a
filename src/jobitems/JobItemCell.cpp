/*
 * Shows one job item as an outline row and writes edits of its title, amount and checkbox to the
 * database. Setting the item fills a cache of ready-made texts and states; observers of the item
 * and its job, and the timer's second tick, refresh that cache, and paint draws only from it. The
 * update methods call changed() only when something shown differs, so most of the work of an idle
 * row ends in a comparison. Starting to observe and writing typed text are queued on the main
 * queue, and each looks its item up again when it runs.
 */
#include "jobitems/JobItemCell.h"
#include "app/AppKeys.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/OutlineStyle.h"
#include "model/Client.h"
#include "model/DurationText.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "model/TitleText.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDebug>
#include <cmath>

namespace tessary {

namespace {
// Matched by exact name in jobChanged. A job property that starts to influence the shown texts has
// to be added here, or rows keep their old texts until something else refreshes them.
const QStringList& jobPropertiesThatRefresh()
{
    static const QStringList names{"hasEstimate", "locked", "hourlyRate_data", "usesCustomHourlyRate",
                                   "mileageRate_data", "usesCustomMileageRate", "mileageUnit_data",
                                   "roundMethod_data", "roundMinutes", "shouldRoundHours", "usesCustomRounding"};
    return names;
}

} // namespace

JobItemCell::JobItemCell(JobOutlineModel* model) : DisclosureButtonCell(model) {}

JobItemCell::~JobItemCell() { stopObserving(); }

// The cell holds its item weakly, so callers have to expect null.
std::shared_ptr<JobItem> JobItemCell::jobItem() const { return aliveOrNone(m_jobItem.lock()); }

void JobItemCell::setObjectValue(const std::shared_ptr<BaseObject>& object)
{
    // The old subscriptions end before m_jobItem changes, so that reports about the previous item
    // are not applied to the new one.
    stopObserving();
    auto item = std::dynamic_pointer_cast<JobItem>(object);
    m_jobItem = item;
    if (BaseObject::isAlive(item)) {
        m_title = item->title();
        observe(item);
    }
    updateValues();
    updateTaskTypeColor();
    updateTimingIndicator();
}

void JobItemCell::observe(const std::shared_ptr<JobItem>& item)
{
    std::weak_ptr<JobItem> weakItem = item;
    MainQueue::async(
        [this, weakItem] {
            // Dropping earlier subscriptions first leaves one set even if the same item was queued
            // twice. If the cell was given A and then B before the queue ran, the block for A
            // finds B in jobItem() and returns, and the block for B subscribes.
            stopObserving();
            auto observed = aliveOrNone(weakItem.lock());
            if (!observed || observed != jobItem())
                return;
            m_jobItemToken = observed->observe([this](const db::ObjectChange& change) { jobItemChanged(change); });
            if (auto job = aliveOrNone(observed->job()))
                m_jobToken = job->observe([this](const db::ObjectChange& change) { jobChanged(change); });
            m_tickObservation = NotificationCenter::defaultCenter().observe(
                AppKeys::timerSecondTickNotification, nullptr, this, [this](const Notification&) { tick(); });
        },
        this);
}

void JobItemCell::stopObserving()
{
    m_jobItemToken.invalidate();
    m_jobToken.invalidate();
    m_tickObservation.invalidate();
}

void JobItemCell::jobItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: qWarning().noquote() << JobItemsKeys::observationErrorPrefix + change.error; return;
    case db::ObjectChange::Kind::Deleted: stopObserving(); return;
    case db::ObjectChange::Kind::Change: break;
    }
    // Collected over all properties, so that a change of several recomputes the texts once. The
    // title is left out of this, since updateValues does not handle it.
    bool refresh = false;
    for (const auto& property : change.properties) {
        if (property.name == QLatin1String("title")) {
            if (property.newValue.typeId() == QMetaType::QString && m_title != property.newValue.toString()) {
                m_title = property.newValue.toString();
                changed();
            }
        } else if (property.name == QLatin1String("taskType_data")) {
            // updateValues does not touch the bar's colour, so a new task type needs both updates.
            updateTaskTypeColor();
            refresh = true;
        } else {
            refresh = true;
        }
    }
    if (refresh)
        updateValues();
}

void JobItemCell::jobChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: qWarning().noquote() << JobItemsKeys::observationErrorPrefix + change.error; return;
    case db::ObjectChange::Kind::Deleted: stopObserving(); return;
    case db::ObjectChange::Kind::Change: break;
    }
    for (const auto& property : change.properties)
        if (jobPropertiesThatRefresh().contains(property.name)) {
            // One pass reads everything afresh, so the first matching property is enough.
            updateValues();
            return;
        }
}

std::shared_ptr<Client> JobItemCell::client() const
{
    auto item = jobItem();
    auto job = item ? aliveOrNone(item->job()) : nullptr;
    return job ? aliveOrNone(job->client()) : nullptr;
}

void JobItemCell::tick()
{
    // A tick changes nothing but the running seconds, which this item neither has nor had.
    auto item = jobItem();
    // The remembered seconds cover the tick after a timer stops: with 42 before and 0 now, one
    // more update removes the 42 from the texts. After that both are 0 and ticks skip the update.
    if (item && (m_lastRunningSeconds != 0 || TimerInfo::shared().runningSeconds(item) != 0))
        updateValues();
}

void JobItemCell::updateValues()
{
    auto item = jobItem();
    if (!item)
        return;
    // If a stored duration rounds to 900 seconds and 30 are running, the row shows 930, and the
    // shown end moves 30 seconds past the stored one.
    const double running = TimerInfo::shared().runningSeconds(item);
    m_lastRunningSeconds = running;
    // The running seconds are added after rounding; the amount rounds the sum.
    const QString duration = durationString(item->roundedDuration(item->duration()) + running, true, true);
    const QString start = OutlineStyle::shortDate(item->startDate());
    const QString end = OutlineStyle::shortDate(item->endDate().addingSeconds(running));
    const Decimal cost = item->cost(running, std::nullopt);
    auto client = this->client();
    QString amount;
    if (client) {
        amount = client->currencyString(cost);
    } else {
        // Used for an item whose job or client is missing; built once and shared by the cells.
        static NumberFormatter fallback = [] {
            NumberFormatter made;
            made.setStyle(NumberFormatter::Style::Currency);
            return made;
        }();
        amount = fallback.format(cost);
    }
    const bool included = item->included();
    // Most ticks may leave some texts alike, so all five values are compared before a repaint is
    // asked for. A further shown value has to join both this test and the assignments below.
    if (duration == m_durationText && start == m_startText && end == m_endText && amount == m_amountText
        && included == m_included)
        return;
    m_durationText = duration;
    m_startText = start;
    m_endText = end;
    m_amountText = amount;
    m_included = included;
    changed();
}

void JobItemCell::updateTaskTypeColor()
{
    auto item = jobItem();
    if (!item)
        return;
    const int index = static_cast<int>(item->taskType().value_or(JobItemTaskType::timed));
    // Index 5 is the colour slot of an item without a task type; the timed default above only
    // keeps the cast valid and is not shown.
    const int shown = item->taskType() ? index : 5;
    if (shown != m_taskTypeIndex) {
        m_taskTypeIndex = shown;
        changed();
    }
}

// Returns whether the indicator appeared or vanished, which also shifts the checkbox, bar and
// title. The observers do not call this, so a timer's start or stop shows only after another call.
bool JobItemCell::updateTimingIndicator()
{
    bool timing = false;
    auto item = jobItem();
    const auto& runningID = TimerInfo::shared().currentTimingItemID();
    if (item && runningID) {
        auto running = JobTimingItem::objectWithID(*runningID);
        timing = running && item->timingItems().contains(running);
    }
    if (timing == m_timing)
        return false;
    m_timing = timing;
    changed();
    return true;
}

void JobItemCell::textFieldAction(const QString& text)
{
    // The item is captured now, so the text goes to the item that was edited even if the cell
    // shows another one when the block runs. A blank title is dropped. The cell's own title
    // follows through jobItemChanged.
    std::weak_ptr<JobItem> weakItem = m_jobItem;
    MainQueue::async(
        [weakItem, text] {
            auto item = aliveOrNone(weakItem.lock());
            if (!item || isBlankTitle(text))
                return;
            db::Database::defaultDatabase().write([&] { item->setTitle(text); });
        },
        this);
}

// The sign picks the task type and only the magnitude is stored: -25 gives a cost of 25 as
// fixedDeduction, 25 gives fixedCost. Zero is stored but leaves the task type as it was. This
// opens no write of its own; costTextFieldAction calls it inside one.
void JobItemCell::applyTypedAmount(JobItem& item, const Decimal& amount)
{
    item.setFixedCost(amount.abs());
    if (!item.fixedCost().isZero())
        item.setTaskType(amount.isNegative() ? JobItemTaskType::fixedDeduction : JobItemTaskType::fixedCost);
}

bool JobItemCell::costTextFieldAction(const std::optional<Decimal>& amount)
{
    if (!amount || amount->isNaN()) {
        // Text the currency field cannot read changes nothing; the stored amount shows again.
        qInfo().noquote() << "Beep: the typed amount cannot be read";
        QApplication::beep();
        changed();
        return false;
    }
    std::weak_ptr<JobItem> weakItem = m_jobItem;
    const Decimal value = *amount;
    MainQueue::async(
        [weakItem, value] {
            auto item = aliveOrNone(weakItem.lock());
            if (!item)
                return;
            db::Database::defaultDatabase().write([&] { applyTypedAmount(*item, value); });
        },
        this);
    // True means the amount could be read; the write is still queued and is dropped if the item is
    // gone by then.
    return true;
}

void JobItemCell::includedCheckboxAction()
{
    auto item = jobItem();
    if (!item)
        return;
    // Toggles the state on screen, not the one stored in the item.
    const bool on = !m_included;
    db::Database::defaultDatabase().write([&] { item->setIncluded(on); }, {&m_jobItemToken});
    // The cell skipped its own change, so it shows the new state itself.
    m_included = on;
    changed();
}

// Fixed columns are laid from both edges and the title takes what is left. In a row from 0 to 599
// without the indicator, the duration starts at 522, the amount at 420, the dates take 234 to 413,
// and the title runs from 56 with a width of 171.
JobItemCell::Layout JobItemCell::layout(const QRect& rect) const
{
    Layout l;
    const int middle = rect.center().y();
    l.disclosure = buttonRect(rect);
    // The running row moves everything after the disclosure button 24 to the right to make room
    // for the indicator.
    const int lead = rect.left() + (m_timing ? 44 : 20);
    l.indicator = QRect(rect.left() + 24, middle - 7, 15, 15);
    l.checkbox = QRect(lead + 4, middle - 7, 16, 16);
    l.taskBar = QRect(lead + 26, middle - 11, 2, 22);
    int right = rect.right() - 8;
    // Hands out columns from right to left with a gap of 6, so the order of the calls is the order
    // on screen, reversed.
    auto field = [&](int width) {
        QRect r(right - width + 1, rect.top(), width, rect.height());
        right -= width + 6;
        return r;
    };
    l.duration = field(70);
    // After this column, right is the row's width less 187 for a row starting at 0. The 80 is the
    // title's left edge on a running row, 44 + 36, so the dates appear from a width of 527.
    l.amount = field(96);
    // Narrow panes drop the dates before the title gets too short to read; measured as on the
    // running row, whose indicator narrows its title, so that every row drops them at one width.
    if (right - (rect.left() + 80) >= 260) {
        l.endDate = field(78);
        l.arrow = field(12);
        l.startDate = field(78);
    }
    l.title = QRect(lead + 36, rect.top(), std::max(40, right - (lead + 36)), rect.height());
    return l;
}

void JobItemCell::paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const
{
    const Layout l = layout(rect);
    const QPalette palette = QApplication::palette();
    // White text is used only on an emphasized selection; a selected row without emphasis keeps
    // the palette's colours.
    const bool onAccent = state.selected && state.emphasized;
    const QColor text = onAccent ? QColor(Qt::white) : palette.color(QPalette::Text);
    const QColor secondary = onAccent ? QColor(255, 255, 255, 200) : palette.color(QPalette::PlaceholderText);
    paintButton(painter, l.disclosure, JobItemsKeys::jobItemDisclosureExpanded, JobItemsKeys::jobItemDisclosureCollapsed,
                state);
    if (m_timing)
        OutlineStyle::drawSymbol(painter, JobItemsKeys::timingSymbol, l.indicator,
                                 onAccent ? QColor(Qt::white) : OutlineStyle::namedColor(JobItemsKeys::rowSelectionColor, state.dark));

    OutlineStyle::drawCheckBox(painter, l.checkbox, m_included, palette);

    // The bar is wider and framed on a selected row.
    QRect bar = l.taskBar;
    if (state.selected)
        bar = bar.adjusted(-1, -1, 1, 1);
    // Saved so that antialiasing and the white frame pen do not carry over into the texts.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath barPath;
    barPath.addRoundedRect(QRectF(bar), state.selected ? 2.0 : 1.0, state.selected ? 2.0 : 1.0);
    painter->fillPath(barPath, OutlineStyle::taskTypeColor(m_taskTypeIndex));
    if (state.selected) {
        painter->setPen(QPen(Qt::white, 1.0));
        painter->drawPath(barPath);
    }
    painter->restore();

    painter->setPen(text);
    m_texts[0].draw(painter, l.title, Qt::AlignLeft, m_title);
    painter->setPen(secondary);
    // The layout sets the three date rectangles together or leaves them all empty, so testing one
    // is enough.
    if (!l.startDate.isEmpty()) {
        m_texts[1].draw(painter, l.startDate, Qt::AlignRight, m_startText);
        m_texts[2].draw(painter, l.arrow, Qt::AlignHCenter, QStringLiteral("\u2192"));
        m_texts[3].draw(painter, l.endDate, Qt::AlignLeft, m_endText);
    }
    painter->setPen(text);
    m_texts[4].draw(painter, l.amount, Qt::AlignRight, m_amountText);
    // The duration's font is derived from the painter's current one and undone afterwards, so it
    // does not reach whatever is painted next.
    painter->save();
    painter->setFont(OutlineStyle::durationFont(painter->font()));
    m_texts[5].draw(painter, l.duration, Qt::AlignRight, m_durationText);
    painter->restore();
}

} // namespace tessary
