#pragma once
#include "jobitems/CellText.h"
#include "jobitems/OutlineCell.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QString>
#include <memory>

namespace tessary {

class JobItem;
class JobTimingItem;

// The row of a timing item or timing adjustment: note, start, end (stretches only), duration
// (adjustments signed), a timing indicator and the timeline bar that places the stretch within
// its job item's span.
class TimingItemCell : public OutlineCell {
    Q_OBJECT
public:
    struct Layout {
        QRect indicator, title, timeline, startDate, endDate, duration;
    };
    // Where a bar lies along a timeline of this width: its left edge and its width.
    struct Bar {
        double x = 0;
        double width = 0;
    };
    static constexpr double kBarHight = 6.0;

    explicit TimingItemCell(JobOutlineModel* model);
    ~TimingItemCell() override;

    void setObjectValue(const std::shared_ptr<BaseObject>& object) override;
    void paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const override;
    bool updateTimingIndicator() override;
    static Layout layout(const QRect& rect);

    std::shared_ptr<JobTimingItem> timingItem() const;
    void updateValues();
    void stopObserving();

    // The bar of the stretch over its job item's span, with the running seconds added.
    static Bar barFor(const JobTimingItem& timing, const JobItem& jobItem, double width);
    // The signed duration text of an adjustment ("- " or "+ ") or the plain one of a stretch.
    static QString durationText(const JobTimingItem& timing, double runningSeconds);

    QString title() const { return m_title; }
    QString durationText() const { return m_durationText; }
    QString startDateText() const { return m_startText; }
    QString endDateText() const { return m_endText; }
    bool isTiming() const { return m_timing; }
    bool isAdjustment() const { return m_adjustment; }
    bool isObserving() const { return m_token.isValid(); }
    // The bar's start and end as fractions of the timeline less one bar's width.
    double barStart() const { return m_barStart; }
    double barEnd() const { return m_barEnd; }

private:
    void observe(const std::shared_ptr<JobTimingItem>& timing);
    void tick();
    static double runningSeconds(const JobTimingItem& timing);
    void timingItemChanged(const db::ObjectChange& change);
    void jobItemChanged(const db::ObjectChange& change);
    void layoutBar();

    std::weak_ptr<JobTimingItem> m_timingItem;
    db::NotificationToken m_token;
    db::NotificationToken m_timelineToken;
    NotificationCenter::Observation m_tickObservation;

    QString m_title;
    QString m_startText;
    QString m_endText;
    QString m_durationText;
    // Title, start, end and duration, as laid out for the last paint.
    mutable CellText m_texts[4];
    bool m_adjustment = false;
    bool m_timing = false;
    double m_barStart = 0;
    double m_barEnd = 1;
    double m_lastRunningSeconds = 0;
};

} // namespace tessary
