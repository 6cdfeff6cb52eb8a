#include "jobitems/TimingItemCell.h"
#include "app/AppKeys.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/OutlineStyle.h"
#include "model/DurationText.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QPalette>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessary {

namespace {
struct Fractions {
    double start = 0;
    double end = 1;
};

Fractions fractionsOf(const JobTimingItem& timing, const JobItem& jobItem)
{
    const TimerInfo& timer = TimerInfo::shared();
    const Date itemStart = jobItem.startDate();
    const double span = jobItem.endDate().addingSeconds(timer.runningSeconds(&jobItem)).secondsSince(itemStart);
    const double off = timing.startDate().secondsSince(itemStart);
    const double endOff = timing.endDate().addingSeconds(timer.runningSeconds(&timing)).secondsSince(itemStart);
    if (span > 0)
        return {off / span, endOff / span};
    return {0, 1};
}

bool isTimelineProperty(const QString& name)
{
    return name == QLatin1String("startDate") || name == QLatin1String("endDate") || name == QLatin1String("duration");
}
} // namespace

TimingItemCell::TimingItemCell(JobOutlineModel* model) : OutlineCell(model) {}

TimingItemCell::~TimingItemCell() { stopObserving(); }

std::shared_ptr<JobTimingItem> TimingItemCell::timingItem() const { return aliveOrNone(m_timingItem.lock()); }

void TimingItemCell::setObjectValue(const std::shared_ptr<BaseObject>& object)
{
    stopObserving();
    m_timelineToken.invalidate();
    auto timing = std::dynamic_pointer_cast<JobTimingItem>(object);
    m_timingItem = timing;
    if (BaseObject::isAlive(timing)) {
        m_title = timing->note();
        m_adjustment = timing->isTimingAdjustment();
        observe(timing);
    }
    updateValues();
    updateTimingIndicator();
}

void TimingItemCell::observe(const std::shared_ptr<JobTimingItem>& timing)
{
    std::weak_ptr<JobTimingItem> weakTiming = timing;
    MainQueue::async(
        [this, weakTiming] {
            stopObserving();
            auto observed = aliveOrNone(weakTiming.lock());
            if (!observed || observed != timingItem())
                return;
            m_token = observed->observe([this](const db::ObjectChange& change) { timingItemChanged(change); });
            if (auto item = aliveOrNone(observed->jobItem()))
                m_timelineToken = item->observe([this](const db::ObjectChange& change) { jobItemChanged(change); });
            m_tickObservation = NotificationCenter::defaultCenter().observe(
                AppKeys::timerSecondTickNotification, nullptr, this, [this](const Notification&) { tick(); });
        },
        this);
}

void TimingItemCell::stopObserving()
{
    m_token.invalidate();
    m_tickObservation.invalidate();
}

void TimingItemCell::timingItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: qWarning().noquote() << JobItemsKeys::observationErrorPrefix + change.error; return;
    case db::ObjectChange::Kind::Deleted: stopObserving(); return;
    case db::ObjectChange::Kind::Change: break;
    }
    for (const auto& property : change.properties)
        if (isTimelineProperty(property.name)) {
            updateValues();
            return;
        }
}

void TimingItemCell::jobItemChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: qWarning().noquote() << JobItemsKeys::observationErrorPrefix + change.error; return;
    case db::ObjectChange::Kind::Deleted: m_timelineToken.invalidate(); return;
    case db::ObjectChange::Kind::Change: break;
    }
    for (const auto& property : change.properties)
        if (isTimelineProperty(property.name) || property.name == QLatin1String("timingItems")) {
            layoutBar();
            return;
        }
}

QString TimingItemCell::durationText(const JobTimingItem& timing, double runningSeconds)
{
    const double seconds = timing.duration() + runningSeconds;
    const QString text = durationString(std::fabs(seconds), true, true);
    if (!timing.isTimingAdjustment())
        return text;
    return (seconds < 0 ? QStringLiteral("- ") : QStringLiteral("+ ")) + text;
}

double TimingItemCell::runningSeconds(const JobTimingItem& timing)
{
    // The bar follows the job item's running seconds too.
    const TimerInfo& timer = TimerInfo::shared();
    auto item = timing.jobItem();
    return std::fabs(timer.runningSeconds(&timing)) + (item ? std::fabs(timer.runningSeconds(item)) : 0.0);
}

void TimingItemCell::tick()
{
    // A tick changes nothing but the running seconds, which this stretch neither has nor had.
    auto timing = timingItem();
    if (timing && (m_lastRunningSeconds != 0 || runningSeconds(*timing) != 0))
        updateValues();
}

void TimingItemCell::updateValues()
{
    auto timing = timingItem();
    if (!timing)
        return;
    m_lastRunningSeconds = runningSeconds(*timing);
    const double running = TimerInfo::shared().runningSeconds(timing);
    const QString start = OutlineStyle::shortDateTime(timing->startDate());
    const QString end = m_adjustment ? m_endText : OutlineStyle::shortDateTime(timing->endDate().addingSeconds(running));
    const QString duration = durationText(*timing, running);
    const bool textChanged = start != m_startText || end != m_endText || duration != m_durationText;
    m_startText = start;
    m_endText = end;
    m_durationText = duration;
    const double formerStart = m_barStart, formerEnd = m_barEnd;
    if (auto item = aliveOrNone(timing->jobItem())) {
        const Fractions f = fractionsOf(*timing, *item);
        m_barStart = f.start;
        m_barEnd = f.end;
    }
    if (textChanged || formerStart != m_barStart || formerEnd != m_barEnd)
        changed();
}

void TimingItemCell::layoutBar()
{
    auto timing = timingItem();
    auto item = timing ? aliveOrNone(timing->jobItem()) : nullptr;
    if (!item)
        return;
    const Fractions f = fractionsOf(*timing, *item);
    if (f.start == m_barStart && f.end == m_barEnd)
        return;
    m_barStart = f.start;
    m_barEnd = f.end;
    changed();
}

TimingItemCell::Bar TimingItemCell::barFor(const JobTimingItem& timing, const JobItem& jobItem, double width)
{
    const Fractions f = fractionsOf(timing, jobItem);
    const double usable = width - kBarHight;
    const double x = f.start * usable;
    return {x, f.end * usable + kBarHight - x};
}

bool TimingItemCell::updateTimingIndicator()
{
    auto timing = timingItem();
    if (!timing || timing->isTimingAdjustment())
        return false;
    const auto& runningID = TimerInfo::shared().currentTimingItemID();
    const bool timing_ = runningID && *runningID == timing->id();
    if (timing_ == m_timing)
        return false;
    m_timing = timing_;
    changed();
    return true;
}

TimingItemCell::Layout TimingItemCell::layout(const QRect& rect)
{
    Layout l;
    const int middle = rect.center().y();
    l.indicator = QRect(rect.left() + 24, middle - 7, 15, 15);
    int right = rect.right() - 8;
    auto field = [&](int width) {
        QRect r(right - width + 1, rect.top(), width, rect.height());
        right -= width + 6;
        return r;
    };
    l.duration = field(84);
    if (right - (rect.left() + 60) >= 380) {
        l.endDate = field(120);
        l.startDate = field(120);
    }
    if (right - (rect.left() + 60) >= 180)
        l.timeline = field(120);
    l.title = QRect(rect.left() + 60, rect.top(), std::max(40, right - (rect.left() + 60)), rect.height());
    return l;
}

void TimingItemCell::paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const
{
    const Layout l = layout(rect);
    const QPalette palette = QApplication::palette();
    if (m_timing)
        OutlineStyle::drawSymbol(painter, JobItemsKeys::timingSymbol, l.indicator,
                                 OutlineStyle::namedColor(JobItemsKeys::rowSelectionColor, state.dark));
    painter->setPen(palette.color(QPalette::Text));
    m_texts[0].draw(painter, l.title, Qt::AlignLeft, m_title);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    if (!l.startDate.isEmpty()) {
        m_texts[1].draw(painter, l.startDate, Qt::AlignRight, m_startText);
        if (!m_adjustment)
            m_texts[2].draw(painter, l.endDate, Qt::AlignRight, m_endText);
    }
    painter->setPen(palette.color(QPalette::Text));
    painter->save();
    painter->setFont(OutlineStyle::durationFont(painter->font()));
    m_texts[3].draw(painter, l.duration, Qt::AlignRight, m_durationText);
    painter->restore();

    if (l.timeline.isEmpty())
        return;
    // The timeline: a faint track and the yellow bar of the stretch.
    const double usable = l.timeline.width() - kBarHight;
    const double x = m_barStart * usable;
    const QRectF bar(l.timeline.left() + x, l.timeline.center().y() - kBarHight / 2 + 1, m_barEnd * usable + kBarHight - x,
                     kBarHight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(l.timeline.left(), bar.top(), l.timeline.width(), kBarHight), 3, 3);
    painter->fillPath(track, state.dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 14));
    QPainterPath path;
    path.addRoundedRect(bar, 3, 3);
    painter->fillPath(path, OutlineStyle::taskTypeColor(0));
    painter->restore();
}

} // namespace tessary
