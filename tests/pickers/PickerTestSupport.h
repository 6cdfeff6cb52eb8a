#pragma once
#include "pickers/DatePickerDelegate.h"
#include "pickers/DurationPickerDelegate.h"
#include "platform/Date.h"
#include <QDateTime>
#include <QKeyEvent>
#include <QObject>
#include <QTimeZone>
#include <vector>

namespace tessary::test {

// The zone every pickers test runs in.
inline constexpr const char* pickerTimeZone = "Europe/Berlin";

// A wall-clock time in the test zone, worked out by Qt rather than by the code under test.
inline Date localDate(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    const QDateTime time(QDate(year, month, day), QTime(hour, minute), QTimeZone(pickerTimeZone));
    return Date(static_cast<double>(time.toSecsSinceEpoch()) + second);
}

struct DateCall {
    enum Kind { start, end } kind;
    Date date;
    bool operator==(const DateCall&) const = default;
};

class RecordingDateDelegate : public QObject, public DatePickerDelegate {
public:
    void datePickerStartDateChanged(Date date) override { calls.push_back({DateCall::start, date}); }
    void datePickerEndDateChanged(Date date) override { calls.push_back({DateCall::end, date}); }
    std::vector<DateCall> calls;
};

class RecordingDurationDelegate : public QObject, public DurationPickerDelegate {
public:
    void durationPickerDurationChanged(double seconds) override { calls.push_back(seconds); }
    std::vector<double> calls;
};

// A key press as the window would deliver it; text is what the key types.
inline QKeyEvent keyPress(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

inline QKeyEvent typed(QChar character) { return keyPress(0, QString(character)); }

} // namespace tessary::test
