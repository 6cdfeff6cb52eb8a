#include "CalendarView.h"
#include "PickerColors.h"
#include "PickerTexts.h"
#include "controls/Appearance.h"
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessary {

namespace {

} // namespace

// Sizes in device-independent pixels, the unit of the grid's geometry.
QFont CalendarView::headerFont()
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

QFont CalendarView::dayFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

namespace {

// Measured as in a box of the given size, the text starting at the box's origin.
QSizeF measured(const QFontMetricsF& metrics, const QString& text, QSizeF box)
{
    return metrics.boundingRect(QRectF(QPointF(0, 0), box), Qt::AlignLeft | Qt::AlignTop, text).size();
}

// The measured sizes of the day numbers 1 to 31, which every painting of every month draws.
const std::array<QSizeF, 32>& dayNumberSizes(const QFont& font, double side)
{
    struct Cache {
        QString fontKey;
        double side = -1;
        std::array<QSizeF, 32> sizes;
    };
    static Cache cache;
    const QString key = font.key();
    if (cache.fontKey != key || cache.side != side) {
        const QFontMetricsF metrics(font);
        for (int day = 1; day < 32; ++day)
            cache.sizes[day] = measured(metrics, QString::number(day), QSizeF(side, side));
        cache.fontKey = key;
        cache.side = side;
    }
    return cache.sizes;
}

struct DayKey {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const DayKey&) const = default;
    bool sameMonth(const DayKey& other) const { return year == other.year && month == other.month; }
};

DayKey dayKey(const PickerCalendar::Components& parts) { return {parts.year, parts.month, parts.day}; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The Julian-to-Gregorian switch of ICU's calendar lies in 1582; after it, days are counted here
// rather than asking the calendar for every cell.
constexpr int firstPlainGregorianYear = 1583;

} // namespace

CalendarView::CalendarView(QWidget* parent)
    : QWidget(parent)
    , m_date(Clock::now())
{
    setFocusPolicy(Qt::NoFocus);
}

CalendarView::CalendarView(QSize size, QWidget* parent)
    : CalendarView(parent)
{
    setFixedSize(size);
    m_sideLength = size.width() / 7;
}

void CalendarView::setCal(const PickerCalendar& calendar)
{
    m_cal = calendar;
    m_weekdayNames = calendar.shortWeekdayNames();
}

std::optional<Date> CalendarView::firstCellDate() const
{
    if (!m_cal)
        return std::nullopt;
    const auto parts = m_cal->components(m_date);
    if (!parts)
        return std::nullopt;
    const auto firstOfMonth = m_cal->adding(PickerCalendar::Unit::day, 1 - parts->day, m_date);
    if (!firstOfMonth)
        return std::nullopt;
    const auto first = m_cal->components(*firstOfMonth);
    if (!first)
        return std::nullopt;
    const int offset = (m_weekStartDay - (first->weekday - 1) - 7) % 7;
    return m_cal->adding(PickerCalendar::Unit::day, offset, *firstOfMonth);
}

std::optional<Date> CalendarView::dateAt(QPointF windowPoint) const
{
    const QWidget* top = window();
    const QPointF point = top == this ? windowPoint : mapFrom(top, windowPoint);
    return dateAtViewPoint(point);
}

std::optional<Date> CalendarView::dateAtViewPoint(QPointF point) const
{
    if (point.y() <= daynamesHeight || point.x() < 0 || point.x() >= width() || m_sideLength <= 0)
        return std::nullopt;
    const auto first = firstCellDate();
    if (!first || !m_cal)
        return std::nullopt;
    const double column = std::floor(point.x() / m_sideLength);
    const double row = std::floor((point.y() - daynamesHeight) / m_sideLength);
    const double index = row * 7 + column;
    // Far below the grid the rows run on; an index beyond what a calendar addition takes is no day.
    if (!(std::abs(index) < 2147483647.0))
        return std::nullopt;
    return m_cal->adding(PickerCalendar::Unit::day, static_cast<int64_t>(index), *first);
}

QList<int> CalendarView::rowTops(int height, int sideLength)
{
    QList<int> tops;
    for (int top = daynamesHeight; sideLength > 0 && top < height; top += sideLength)
        tops.append(top);
    return tops;
}

bool CalendarView::isDark() const { return Appearance::isDark(palette()); }

void CalendarView::draw(QPainter& painter) const
{
    if (!m_cal)
        return;
    const bool dark = isDark();
    const QColor textColor = PickerColors::named(PickerTexts::calendarTextColor, dark);
    const double side = m_sideLength;

    const QFont nameFont = headerFont();
    const QFontMetricsF nameMetrics(nameFont);
    const QStringList& names = m_weekdayNames;
    painter.setFont(nameFont);
    painter.setPen(textColor);
    for (int i = 0; i < 7 && names.size() == 7; ++i) {
        const QString& name = names[(m_weekStartDay + i) % 7];
        const QSizeF size = measured(nameMetrics, name, QSizeF(side, daynamesHeight));
        painter.drawText(QRectF(QPointF(i * side + (side - size.width()) * 0.5, 10), size),
                         Qt::AlignLeft | Qt::AlignTop, name);
    }

    const auto first = firstCellDate();
    const auto shown = m_cal->components(m_date);
    if (!first || !shown || m_sideLength <= 0)
        return;
    const auto firstParts = m_cal->components(*first);
    if (!firstParts)
        return;
    const auto todayParts = m_cal->components(Clock::now());
    const DayKey selected = dayKey(*shown);
    const DayKey today = todayParts ? dayKey(*todayParts) : DayKey{};
    std::optional<DayKey> hovered;
    if (m_mouseDate) {
        if (const auto parts = m_cal->components(*m_mouseDate))
            hovered = dayKey(*parts);
    }

    const QColor otherMonthColor = PickerColors::named(PickerTexts::calendarOtherMonthColor, dark);
    const QColor selectionColor = PickerColors::named(PickerTexts::calendarSelectionColor, dark);
    const QColor selectedTextColor = PickerColors::named(PickerTexts::calendarSelectedTextColor, dark);
    QColor hoverColor = selectionColor;
    hoverColor.setAlphaF(0.1f);
    const QColor accent = PickerColors::selectionAccent(dark);

    const QFont numberFont = dayFont();
    const std::array<QSizeF, 32>& numberSizes = dayNumberSizes(numberFont, side);
    painter.setFont(numberFont);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const bool countDays = firstParts->year >= firstPlainGregorianYear;
    DayKey cell = dayKey(*firstParts);
    Date cellDate = *first;
    for (const int top : rowTops(height(), m_sideLength)) {
        for (int column = 0; column < 7; ++column) {
            const QRectF square(column * side, top, side, side);
            const bool isSelected = cell == selected;
            QColor color = textColor;
            if (isSelected)
                color = selectedTextColor;
            else if (cell == today)
                color = accent;
            else if (!cell.sameMonth(selected))
                color = otherMonthColor;

            if (isSelected || (hovered && cell == *hovered)) {
                QPainterPath path;
                path.addRoundedRect(square.adjusted(1, 1, -1, -1), 4, 4);
                painter.fillPath(path, isSelected ? selectionColor : hoverColor);
            }
            const QString text = QString::number(cell.day);
            const QSizeF size = cell.day > 0 && cell.day < 32 ? numberSizes[cell.day] : QSizeF();
            painter.setPen(color);
            painter.drawText(QRectF(QPointF(square.x() + (side - size.width()) * 0.5,
                                            top + (side - size.height()) * 0.5),
                                    size),
                             Qt::AlignLeft | Qt::AlignTop, text);

            if (countDays) {
                if (++cell.day > daysInMonth(cell.year, cell.month)) {
                    cell.day = 1;
                    if (++cell.month > 12) {
                        cell.month = 1;
                        ++cell.year;
                    }
                }
            } else {
                const auto next = m_cal->adding(PickerCalendar::Unit::day, 1, cellDate);
                const auto parts = next ? m_cal->components(*next) : std::nullopt;
                if (!parts)
                    return;
                cellDate = *next;
                cell = dayKey(*parts);
            }
        }
    }
}

void CalendarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

void CalendarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only the release decides; the press neither highlights nor reports.
    m_tracking = true;
    m_clickCount = 1;
}

void CalendarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_tracking = true;
    m_clickCount = 2;
}

void CalendarView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    m_mouseDate = dateAtViewPoint(event->position());
    update();
}

void CalendarView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    m_mouseDate.reset();
    update();
    const auto picked = dateAtViewPoint(event->position());
    if (picked) {
        if (CalendarViewDelegate* target = m_delegate.get())
            target->calendarView(this, *picked);
    }
    if (m_clickCount == 2)
        emit resignKeyRequested();
    m_clickCount = 0;
}

} // namespace tessary
