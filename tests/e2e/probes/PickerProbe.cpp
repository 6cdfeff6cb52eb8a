// A main window that opens the date picker on its own, for the end-to-end test of the pickers.
// It reports on standard output, one line each: "point X Y" (the global point the panel is
// centred on), "day X Y" (the global centre of a day of the start calendar), every delegate call
// as "start S" or "end S" (seconds since 1970), and "closed" when the panel has faded out.
#include "pickers/CalendarView.h"
#include "pickers/DatePickerDelegate.h"
#include "pickers/DatePickerPanel.h"
#include "pickers/DatePickerViewController.h"
#include "pickers/DatePickerWindowController.h"
#include "pickers/MainWindowLookup.h"
#include "platform/DateFormatter.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace tessary;

namespace {

void report(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class PrintingDelegate : public QObject, public DatePickerDelegate {
public:
    void datePickerStartDateChanged(Date date) override
    {
        report(QStringLiteral("start %1").arg(date.secondsSince1970(), 0, 'f', 0));
    }
    void datePickerEndDateChanged(Date date) override
    {
        report(QStringLiteral("end %1").arg(date.secondsSince1970(), 0, 'f', 0));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The reported days are checked in seconds, so the zone is fixed.
    DateFormatter::overrideLocalTimeZone(QStringLiteral("UTC"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Picker Probe"));
    window.setFixedSize(700, 500);
    window.move(60, 60);
    window.show();
    MainWindowLookup::setProvider([&window] { return &window; });

    PrintingDelegate delegate;
    const QPoint point(350, 250);
    QTimer::singleShot(800, &window, [&] {
        showDatePicker(&window, Date(1742045400), std::nullopt, &delegate, point);
        DatePickerWindowController& shared = DatePickerWindowController::shared();
        DatePickerPanel* panel = shared.window();
        panel->setWindowTitle(QStringLiteral("Picker Probe Panel"));
        QObject::connect(panel, &DatePickerPanel::fadedOut, [] { report(QStringLiteral("closed")); });
        const QPoint global = window.mapToGlobal(point);
        report(QStringLiteral("point %1 %2").arg(global.x()).arg(global.y()));
        // The second row's first day: a whole cell below the header.
        CalendarView* calendar = shared.contentViewController()->startCalendarView();
        const QPoint day = calendar->mapToGlobal(QPoint(14, CalendarView::daynamesHeight + 28 + 14));
        report(QStringLiteral("day %1 %2").arg(day.x()).arg(day.y()));
    });
    return QApplication::exec();
}
