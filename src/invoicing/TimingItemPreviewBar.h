#pragma once
#include "model/InterfaceState.h"
#include "platform/Date.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tessary {

class JobItem;

// The sheet's picture of what the range covers: a block per job item (or per timing item under
// the partial rule) along an axis from the earliest start to the latest end, with the parts
// outside the range shaded.
class TimingItemPreviewBar : public QWidget {
    Q_OBJECT
public:
    explicit TimingItemPreviewBar(QWidget* parent = nullptr);

    void setJobItems(std::vector<std::shared_ptr<JobItem>> items);
    const std::vector<std::shared_ptr<JobItem>>& jobItems() const { return m_jobItems; }
    void setStartDate(Date date);
    void setEndDate(Date date);
    void setInclusionRule(InvoiceCreationInclusionRule rule) { m_inclusionRule = rule; }
    Date earliestDate() const { return m_earliestDate; }
    Date latestDate() const { return m_latestDate; }
    double totalDuration() const { return m_totalDuration; }

    // Draws the blocks and the shading into a rectangle at the origin.
    void drawContents(QPainter& painter, const QRectF& bounds, bool dark) const;
    // A date's place on an axis of that width; none where it is not a finite number.
    std::optional<double> position(Date date, double width) const;

    QSize sizeHint() const override { return {400, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTotalDuration();
    void drawBlock(QPainter& painter, const QRectF& bounds, Date start, Date end) const;

    InvoiceCreationInclusionRule m_inclusionRule = InvoiceCreationInclusionRule::partialTimingItems;
    std::vector<std::shared_ptr<JobItem>> m_jobItems;
    double m_totalDuration = 1.0;
    Date m_earliestDate = Date::distantPast();
    Date m_latestDate = Date::distantFuture();
    Date m_startDate = Date::distantPast();
    Date m_endDate = Date::distantFuture();
};

} // namespace tessary
