#pragma once
#include "GuardedDelegate.h"
#include "PickerCalendar.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include <QList>
#include <QWidget>
#include <array>
#include <optional>

namespace tessary {

class CalendarView;

class CalendarViewDelegate {
public:
    virtual ~CalendarViewDelegate() = default;
    // A day was picked with the mouse; the date carries the time of day the view was showing.
    virtual void calendarView(CalendarView* view, Date date) = 0;
};

// The month grid of the date picker: a header of short day names, then rows of seven days from
// the configured first day of the week, running on into the neighbouring months. It marks the
// selected day, today, the other months' days and, while the button is held, the day under the
// pointer; a release over a day reports it. It never changes its own date: its owner does.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int daynamesHeight = 30;

    // No cells (sideLength 0): draws the header only and maps no point.
    explicit CalendarView(QWidget* parent = nullptr);
    // A fixed size whose width, divided by seven, gives the cells.
    CalendarView(QSize size, QWidget* parent);

    const std::optional<PickerCalendar>& cal() const { return m_cal; }
    void setCal(const PickerCalendar& calendar);
    CalendarViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(CalendarViewDelegate* delegate) { m_delegate = delegate; }
    Date date() const { return m_date; }
    void setDate(Date date) { m_date = date; }
    int weekStartDay() const { return m_weekStartDay; }
    // Values outside 0 (Sunday) ... 6 (Saturday) read as 0.
    void setWeekStartDay(int64_t day) { m_weekStartDay = day >= 0 && day <= 6 ? static_cast<int>(day) : 0; }
    int sideLength() const { return m_sideLength; }
    std::optional<Date> mouseDate() const { return m_mouseDate; }

    // The last day on or before the first of the shown month whose weekday is weekStartDay.
    std::optional<Date> firstCellDate() const;
    // The date of the cell under a point in the window's coordinates, or none.
    std::optional<Date> dateAt(QPointF windowPoint) const;
    // The tops of the rows drawn in a view of that height: from below the header while a row's
    // top lies above the bottom edge (the last may be cut off).
    static QList<int> rowTops(int height, int sideLength);
    // The fonts of the day names and of the day numbers.
    static QFont headerFont();
    static QFont dayFont();
    // The whole calendar, as the view paints it.
    void draw(QPainter& painter) const;

signals:
    // A double click on a day asks the window to give up the keyboard, which closes a picker.
    void resignKeyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<Date> dateAtViewPoint(QPointF point) const;
    bool isDark() const;

    std::optional<PickerCalendar> m_cal;
    // The calendar's short day names, read once per calendar.
    QStringList m_weekdayNames;
    GuardedDelegate<CalendarViewDelegate> m_delegate;
    Date m_date;
    int m_weekStartDay = 0;
    int m_sideLength = 0;
    std::optional<Date> m_mouseDate;
    bool m_tracking = false;
    int m_clickCount = 0;
};

} // namespace tessary
