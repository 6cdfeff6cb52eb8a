#include "MainQueue.h"
#include <QCoreApplication>
#include <QTimer>

namespace tessary {

namespace {
QObject* fallbackContext()
{
    static QObject* object = new QObject;
    return object;
}
} // namespace

void MainQueue::async(std::function<void()> fn, const QObject* context)
{
    QMetaObject::invokeMethod(const_cast<QObject*>(context ? context : fallbackContext()), std::move(fn),
                              Qt::QueuedConnection);
}

void MainQueue::after(int milliseconds, std::function<void()> fn, const QObject* context)
{
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context ? context : fallbackContext(), std::move(fn));
}

void MainQueue::drain()
{
    // Queued calls may queue more; a few rounds settle every chain the program makes.
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

} // namespace tessary
