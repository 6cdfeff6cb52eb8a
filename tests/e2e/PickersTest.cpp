/*
 * Runs a separate probe program that shows the date picker and checks it from outside, through the
 * window's geometry, real clicks and the lines the probe prints. The probe first reports where the
 * panel should be centred and where a day lies on screen; the test clicks there and waits for the
 * matching output. Output is gathered in one growing text, so a line may arrive before the test
 * asks for it.
 */
#include "E2eSession.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tessary::e2e;

namespace {

// The probe's output so far, read as it comes.
class ProbeOutput {
public:
    explicit ProbeOutput(QProcess& process) : m_process(process) {}
    QString text()
    {
        // Reading drains the process, so all standard output has to be read through here; what is
        // read elsewhere would be missing from the text.
        m_text += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        return m_text;
    }
    // The numbers after a line's first word, once the line has come.
    QList<int> numbers(const QString& word, int milliseconds = kPatience)
    {
        // Stays empty when the line does not come in time, so callers check for a size of 2 before
        // indexing. A line "point 400 300" gives 400 and 300.
        QList<int> found;
        waitUntil(
            [&] {
                // The line must hold the word and two whole numbers and nothing else. The word
                // goes into the pattern unescaped, so it must not contain special characters.
                const QRegularExpression pattern(u'^' + word + QStringLiteral(" (-?\\d+) (-?\\d+)$"),
                                                 QRegularExpression::MultilineOption);
                const QRegularExpressionMatch match = pattern.match(text());
                if (match.hasMatch())
                    found = {match.captured(1).toInt(), match.captured(2).toInt()};
                return match.hasMatch();
            },
            milliseconds);
        return found;
    }

private:
    QProcess& m_process;
    QString m_text;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry windowGeometry(const E2eSession& session, const QString& id)
{
    const QString shell = session.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    auto value = [&](const char* key) {
        // A key that is absent from the output gives 0, because the empty capture converts to 0.
        // Negative positions are accepted.
        return QRegularExpression(QString::fromLatin1(key) + QStringLiteral("=(-?\\d+)")).match(shell).captured(1).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

void click(const E2eSession& session, int x, int y)
{
    // Nothing is reported back, so the test has to wait for the effect of each click itself.
    session.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    session.xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

TEST(EndToEnd, DatePickerOpensCentredTakesClicksAndClosesOnAClickInTheMainWindow)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QProcess& probe = session.launchProgram(QStringLiteral(TESSARY_PICKER_PROBE));
    ProbeOutput output(probe);
    const QList<int> point = output.numbers(QStringLiteral("point"));
    ASSERT_EQ(point.size(), 2) << qPrintable(QString::fromLocal8Bit(probe.readAllStandardError()));
    const QList<int> day = output.numbers(QStringLiteral("day"));
    ASSERT_EQ(day.size(), 2);

    QString panel;
    ASSERT_TRUE(waitUntil([&] { return !(panel = session.visibleWindow(QStringLiteral("Picker Probe Panel"))).isEmpty(); }, kPatience));
    const Geometry frame = windowGeometry(session, panel);
    // Halving whole numbers loses up to half a pixel: a panel at 100 that is 301 wide has its
    // centre at 250. Two pixels of difference are allowed.
    EXPECT_LE(std::abs(frame.x + frame.width / 2 - point[0]), 2);
    EXPECT_LE(std::abs(frame.y + frame.height / 2 - point[1]), 2);
    EXPECT_TRUE(session.waitForContent(panel)) << "the panel is blank";

    // A click on a day of the start calendar reaches the delegate and leaves the panel open.
    click(session, day[0], day[1]);
    EXPECT_TRUE(waitUntil([&] { return output.text().contains(QStringLiteral("start ")); }, kPatience)) << qPrintable(output.text());
    // 2 March 2025, 13:30 UTC: the day clicked, at the time of day the picker showed.
    EXPECT_TRUE(output.text().contains(QStringLiteral("start 1740922200"))) << qPrintable(output.text());
    // Passes only after the full 600 milliseconds without a "closed". As the text keeps everything
    // printed, this also shows that none came earlier, which the wait for "closed" further down
    // relies on.
    EXPECT_FALSE(waitUntil([&] { return output.text().contains(QStringLiteral("closed")); }, 600));
    EXPECT_FALSE(session.visibleWindow(QStringLiteral("Picker Probe Panel")).isEmpty());

    // A click in the main window, away from the panel, fades it out.
    const QString main = session.visibleWindow(QStringLiteral("Picker Probe"));
    const Geometry mainFrame = windowGeometry(session, main);
    click(session, mainFrame.x + 10, mainFrame.y + mainFrame.height - 10);
    EXPECT_TRUE(waitUntil([&] { return output.text().contains(QStringLiteral("closed")); }, kPatience)) << qPrintable(output.text());
    // Waited for separately, as the window may still be on screen when the probe has already
    // printed "closed".
    EXPECT_TRUE(waitUntil([&] { return session.visibleWindow(QStringLiteral("Picker Probe Panel")).isEmpty(); }, kPatience));
}

} // namespace
