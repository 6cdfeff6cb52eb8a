/*
 * Leaves the application timing without input for seventy seconds, then returns, subtracts the
 * stretch in the alert and looks for it in the database. The threshold is written to the data
 * folder before the launch. The length of the stretch is known from three places: the test's own
 * clock, the number on the console after the click, and the stored timing item. The clock is
 * compared with the other two within two seconds, while the console and the database must agree
 * almost exactly. The database is opened after the application has quit.
 */
#include "TimerSession.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const QString alertTitle = QStringLiteral("Idle Time");

// Seconds since 1970 with a fraction, the same scale as Date::secondsSince1970, so the two can be
// subtracted.
double wallClock() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

} // namespace

// A minute's threshold and seventy seconds without input while timing: the alert names the
// stretch and subtracting stores it as the job item's last timing item.
TEST(EndToEnd, IdlingPastTheThresholdWhileTimingOffersToSubtractTheStretch)
{
    TimerSession timer;
    ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    E2eSession& session = timer.session();
    {
        // Written in a scope of its own, so this object is gone before the application starts on
        // the same folder.
        UserDefaults defaults(session.dataFolder(), QString());
        defaults.setBool(QString(UserDefaultsKeys::warnAboutIdleTime), true);
        defaults.setInteger(QString(UserDefaultsKeys::maxIdleTime), 1);
    }
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
    QProcess& app = session.current();
    Date pressed;
    ASSERT_TRUE(timer.pressSpace(&pressed));
    const double lastInput = pressed.secondsSince1970();
    // Sleeps until seventy seconds after the key press, not for seventy seconds: when 1.5 seconds
    // have gone by since the press, 68.5 are left.
    QThread::msleep(static_cast<unsigned long>((lastInput + 70 - wallClock()) * 1000));
    EXPECT_TRUE(session.visibleWindow(alertTitle).isEmpty()) << "no alert before the user returns";

    bool moved = false;
    session.xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("40"), QStringLiteral("40")}, &moved);
    ASSERT_TRUE(moved);
    // Taken right after the pointer moved, since that movement ends the idle stretch; waiting for
    // the alert first would add its delay to the expected length.
    const double returned = wallClock();
    ASSERT_TRUE(session.waitForWindow(kPatience, alertTitle)) << qPrintable(E2eSession::describe(app));
    const QString alert = session.visibleWindow(alertTitle);
    const bool painted = session.waitForContent(alert);
    const QString shot = QDir::tempPath() + QStringLiteral("/tessary-idle-e2e.png");
    session.grabScreen().save(shot);
    EXPECT_TRUE(painted) << qPrintable(shot);

    // The Subtract button, at the alert's bottom right (the picker keeps Return and Tab for its
    // fields).
    const QRect area = windowArea(session, alert);
    bool clicked = false;
    session.xdotool({QStringLiteral("mousemove"), QString::number(area.right() - 50), QString::number(area.bottom() - 22)});
    session.xdotool({QStringLiteral("click"), QStringLiteral("1")}, &clicked);
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(alertTitle).isEmpty(); }, kPatience));
    QByteArray errors;
    const QRegularExpression line(QStringLiteral("just subtract ([0-9.]+)"));
    QRegularExpressionMatch match;
    ASSERT_TRUE(waitUntil(
        [&] {
            // A read hands over only what came since the last one, so the pieces are collected; a
            // line split between two reads still matches.
            errors += app.readAllStandardError();
            return (match = line.match(QString::fromLocal8Bit(errors))).hasMatch();
        },
        kPatience))
        << errors.constData();
    const double shown = match.captured(1).toDouble();
    EXPECT_NEAR(shown, returned - lastInput, 2.0) << "the alert's idle stretch";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto item = opened.database->object<JobItem>(timer.jobItemID());
    ASSERT_TRUE(item);
    ASSERT_EQ(item->timingItems().count(), 2) << "the timed stretch and the adjustment";
    auto adjustment = item->timingItems().last();
    EXPECT_TRUE(adjustment->isTimingAdjustment());
    // The adjustment is stored negative: 70.4 seconds shown become a duration of -70.4, and a
    // timed stretch of 71 then leaves the item 0.6.
    EXPECT_NEAR(adjustment->duration(), -shown, 1e-6);
    EXPECT_NEAR(adjustment->duration(), -(returned - lastInput), 2.0);
    EXPECT_NEAR(item->duration(), item->timingItems().first()->duration() + adjustment->duration(), 1e-6);
}
