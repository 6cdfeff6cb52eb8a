// The month calendar's painting beside drawing its 49 strings alone, and one typed digit of the
// date picker beside setting its nine field texts directly.
#include "pickers/CalendarView.h"
#include "pickers/DatePickerDelegate.h"
#include "pickers/DatePickerPopupView.h"
#include "pickers/DatePickerViewController.h"
#include "pickers/PickerCalendar.h"
#include "support/BenchmarkProgram.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Both sides of a comparison repeat their work the same number of times, so their recorded seconds
// can be divided without scaling.
constexpr int kPaintsPerRun = 200;
constexpr int kDigitsPerRun = 200;
const Date kShown(1742045400); // 15 March 2025, mid-afternoon

// The box has exactly the measured size of its text, so drawing at the top left puts the string in
// its centred place without measuring it again in the timed part.
struct PlacedText {
    QString text;
    QRectF box;
    bool header;
};

// The strings the calendar draws for kShown, at its places, worked out once.
std::vector<PlacedText> calendarStrings(const CalendarView& view)
{
    const QFontMetricsF headerMetrics(CalendarView::headerFont());
    const QFontMetricsF dayMetrics(CalendarView::dayFont());
    std::vector<PlacedText> placed;
    const QStringList names = view.cal()->shortWeekdayNames();
    for (int i = 0; i < 7; ++i) {
        // Columns are 28 wide and the text is centred in its column: a name 20 wide in column 2
        // starts at 2 * 28 + 4 = 60. Seven columns take 196 of the image's 200.
        const QSizeF size = headerMetrics.size(0, names[i]);
        placed.push_back({names[i], QRectF(QPointF(i * 28 + (28 - size.width()) * 0.5, 10), size), true});
    }
    // The view must already have its calendar and date, as makeCalendar leaves it, because the
    // first cell's date is dereferenced directly.
    const Date first = *view.firstCellDate();
    // Six weeks of seven days. With the 7 headers before them, the 42 cells make the 49 strings.
    for (int cell = 0; cell < 42; ++cell) {
        const QString text = QString::number(view.cal()->day(*view.cal()->adding(PickerCalendar::Unit::day, cell, first)));
        const QSizeF size = dayMetrics.size(0, text);
        // Cell 16 is column 2, row 2: a text 14 wide and 16 high goes to x = 56 + 7 = 63 and y =
        // 30 + 56 + 6 = 92. The sixth row ends at 30 + 6 * 28 = 198, the height of the image.
        const QRectF box(QPointF((cell % 7) * 28 + (28 - size.width()) * 0.5, 30 + (cell / 7) * 28 + (28 - size.height()) * 0.5),
                         size);
        placed.push_back({text, box, false});
    }
    return placed;
}

std::unique_ptr<CalendarView> makeCalendar()
{
    auto view = std::make_unique<CalendarView>(QSize(200, 198), nullptr);
    view->setCal(PickerCalendar());
    view->setDate(kShown);
    return view;
}

// Times kPaintsPerRun paintings of a fresh 200 x 198 image.
template <typename Paint>
void timePaints(benchmark::State& state, const std::string& name, Paint paint)
{
    // Allocated once, outside the timed stretch, so only clearing and painting are measured.
    QImage image(200, 198, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPaintsPerRun; ++i) {
            // Clearing and the painter's set-up are timed on both sides. Without the clearing,
            // smoothed text would pile up on the painting before it.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(painter);
        }
        // The name has to match the one main passes to printComparison, letter for letter.
        recordSeconds(name, secondsSince(start));
    }
}

void calendarPaint(benchmark::State& state)
{
    // The view is never shown; draw is called straight on the image's painter, so no window or
    // event handling enters the figure.
    auto view = makeCalendar();
    timePaints(state, "calendar month painted", [&](QPainter& painter) { view->draw(painter); });
}

void stringsDrawn(benchmark::State& state)
{
    // The view serves only to work out the places; the timed part doesn't touch it.
    auto view = makeCalendar();
    const std::vector<PlacedText> placed = calendarStrings(*view);
    const QFont header = CalendarView::headerFont();
    const QFont day = CalendarView::dayFont();
    timePaints(state, "49 strings drawn", [&](QPainter& painter) {
        painter.setPen(Qt::black);
        painter.setFont(header);
        // The headers come first in the vector, so the font set before the loop holds for them. A
        // header placed after a day would be drawn in the day font. The day font is set again for
        // each of the 42 days, and that cost is part of the figure.
        for (const PlacedText& text : placed) {
            if (!text.header)
                painter.setFont(day);
            painter.drawText(text.box, Qt::AlignLeft | Qt::AlignTop, text.text);
        }
    });
}

// Gives the picker a receiver for its date changes that does no work of its own, so the figure
// holds the picker's side of the notification and nothing behind it.
class SilentDelegate : public DatePickerDelegate {
public:
    void datePickerStartDateChanged(Date date) override { benchmark::DoNotOptimize(date); }
    void datePickerEndDateChanged(Date date) override { benchmark::DoNotOptimize(date); }
};

void digitTyped(benchmark::State& state)
{
    DatePickerViewController picker;
    SilentDelegate delegate;
    picker.setStartDate(kShown);
    // The end lies 90 minutes after the start, so typing 3 or 5 into the start hour works on a
    // picker with both dates filled.
    picker.setEndDate(kShown.addingSeconds(5400));
    // Showing the view and handling the pending events here keeps the work of the first showing
    // out of the timed runs.
    picker.view()->show();
    QApplication::processEvents();
    // Attached only after the dates are set, so the set-up's own changes don't reach it.
    picker.setDelegate(&delegate);
    picker.setCurrentInputField(DatePickerViewController::KeyInputField::startHours);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDigitsPerRun; ++i) {
            // Even rounds type 5 and odd rounds type 3, so a key never repeats the one before it.
            // As kDigitsPerRun is even, a run ends on 3 and the next begins with 5.
            const QString digit = i % 2 ? QStringLiteral("3") : QStringLiteral("5");
            // Digit key codes are consecutive, so Key_3 + 2 is Key_5 and the code agrees with the
            // text.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_3 + (i % 2 ? 0 : 2), Qt::NoModifier, digit);
            // The handler is called directly, not through the event queue, and the loop processes
            // no events itself, so repaints left waiting in the queue aren't counted.
            benchmark::DoNotOptimize(picker.handleKeyEquivalent(&key));
        }
        recordSeconds("digit typed into the start hour", secondsSince(start));
    }
}

void fieldTextsSet(benchmark::State& state)
{
    DatePickerViewController picker;
    picker.view()->show();
    QApplication::processEvents();
    std::vector<QLabel*> fields;
    // Relies on the enumerators running from 0 without gaps, with none directly after the last
    // real field.
    for (int field = 0; field < static_cast<int>(DatePickerViewController::KeyInputField::none); ++field)
        fields.push_back(picker.textField(static_cast<DatePickerViewController::KeyInputField>(field)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // One round stands for one typed digit: 200 rounds over nine fields make 1,800 setText
        // calls. The text alternates so that each call changes its label.
        for (int i = 0; i < kDigitsPerRun; ++i) {
            const QString text = i % 2 ? QStringLiteral("3") : QStringLiteral("5");
            for (QLabel* field : fields)
                field->setText(text);
        }
        recordSeconds("nine field texts set", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    benchmark::RegisterBenchmark("calendar month painted", calendarPaint)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("49 strings drawn", stringsDrawn)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("digit typed", digitTyped)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("field texts set", fieldTextsSet)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    // The comparisons come after the runs because they need the recorded times. They go by the
    // recorded names, which for the last two benchmarks differ from the registered ones.
    std::printf("\n(each figure: %d paints or %d digits)\n", kPaintsPerRun, kDigitsPerRun);
    printComparison("calendar month painted", "49 strings drawn", 2);
    printComparison("digit typed into the start hour", "nine field texts set", 3);
    return 0;
}
