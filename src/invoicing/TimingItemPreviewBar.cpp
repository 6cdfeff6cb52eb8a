#include "invoicing/TimingItemPreviewBar.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/NamedColors.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
constexpr double cornerRadius = 4;
constexpr double minimumBlockWidth = 4;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha * color.alphaF()));
    return color;
}

QColor calendarBackground(bool dark)
{
    return NamedColors::color(QStringLiteral("calendarBackgroundColor"), dark).value_or(dark ? QColor(40, 40, 40) : QColor(Qt::white));
}

QColor secondaryLabel(bool dark) { return dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128); }
} // namespace

TimingItemPreviewBar::TimingItemPreviewBar(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void TimingItemPreviewBar::setJobItems(std::vector<std::shared_ptr<JobItem>> items)
{
    m_jobItems = std::move(items);
    Date earliest = Date::distantFuture();
    Date latest = Date::distantPast();
    for (const auto& item : m_jobItems) {
        earliest = std::min(earliest, item->startDate());
        latest = std::max(latest, item->endDate());
    }
    m_earliestDate = earliest;
    m_latestDate = latest;
    updateTotalDuration();
}

void TimingItemPreviewBar::setStartDate(Date date)
{
    m_startDate = date;
    update();
}

void TimingItemPreviewBar::setEndDate(Date date)
{
    m_endDate = date;
    update();
}

void TimingItemPreviewBar::updateTotalDuration()
{
    m_totalDuration = m_latestDate.secondsSince(m_earliestDate);
    update();
}

std::optional<double> TimingItemPreviewBar::position(Date date, double width) const
{
    const double x = std::round(width * date.secondsSince(m_earliestDate) / m_totalDuration);
    if (!std::isfinite(x))
        return std::nullopt;
    return x;
}

void TimingItemPreviewBar::drawBlock(QPainter& painter, const QRectF& bounds, Date start, Date end) const
{
    const auto xs = position(start, bounds.width());
    const auto xe = position(end, bounds.width());
    if (!xs || !xe)
        return;
    const double x = std::clamp(*xs - 2, 0.0, bounds.width() - minimumBlockWidth);
    // Blocks far off the axis still end inside the painter's reach.
    const double width = std::clamp(*xe - *xs, minimumBlockWidth, bounds.width() + minimumBlockWidth);
    painter.fillRect(QRectF(x, 0, width, bounds.height()), painter.brush());
}

void TimingItemPreviewBar::drawContents(QPainter& painter, const QRectF& bounds, bool dark) const
{
    painter.fillRect(bounds, calendarBackground(dark));
    // Nothing to place: no items, an axis without length, or no room for a block.
    if (m_jobItems.empty() || !std::isfinite(m_totalDuration) || m_totalDuration <= 0 || bounds.width() < minimumBlockWidth)
        return;
    painter.setBrush(withAlpha(AppColors::selectionAccentColor(dark), 0.8));
    for (const auto& item : m_jobItems) {
        if (m_inclusionRule == InvoiceCreationInclusionRule::partialTimingItems) {
            for (const auto& timing : item->timingItems())
                drawBlock(painter, bounds, timing->displayStartDate(), timing->displayEndDate());
        } else {
            drawBlock(painter, bounds, item->startDate(), item->endDate());
        }
    }
    const QColor line = secondaryLabel(dark);
    auto shade = [&](const QRectF& rect) {
        painter.fillRect(rect, withAlpha(calendarBackground(dark), 0.7));
        painter.fillRect(rect, withAlpha(line, 0.1));
    };
    const double height = bounds.height();
    const double maxX = bounds.right();
    if (!(m_startDate == m_earliestDate)) {
        const auto x = position(m_startDate, bounds.width());
        if (x && *x > 1) {
            const double at = std::min(*x, maxX + 1);
            painter.fillRect(QRectF(at - 1, 0, 1, height), line);
            shade(QRectF(0, 0, (at - 1) - bounds.left(), height));
        }
    }
    if (!(m_endDate == m_latestDate)) {
        const auto x = position(m_endDate, bounds.width());
        if (x && *x < maxX - 1) {
            const double at = std::max(*x, 0.0);
            painter.fillRect(QRectF(at - 1, 0, 1, height), line);
            shade(QRectF(at, 0, maxX - at, height));
        }
    }
}

void TimingItemPreviewBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Appearance::isDark(palette());
    const QRectF bounds = QRectF(rect()).adjusted(0, 0, 0, -1);
    // A faint shadow below the rounded bar.
    QPainterPath shadow;
    shadow.addRoundedRect(bounds.translated(0, 1), cornerRadius, cornerRadius);
    painter.fillPath(shadow, QColor(0, 0, 0, 26));
    QPainterPath clip;
    clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    drawContents(painter, bounds, dark);
}

} // namespace tessary
