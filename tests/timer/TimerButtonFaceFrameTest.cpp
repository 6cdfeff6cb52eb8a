#include "controls/Appearance.h"
#include "model/Preferences.h"
#include "timer/FaceButton.h"
#include "timer/TimerButtonFace.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// What lies under the face: the window colour with a pattern that differs at every pixel, so a
// background copied from the wrong place or left stale shows. Copied from an image, its pixels do
// not depend on the part repainted. It counts its paints.
class Backdrop : public QWidget {
public:
    int shift = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        const QColor window = palette().color(QPalette::Window);
        QImage pattern(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                pattern.setPixel(x, y, qRgb((window.red() + 3 * x + shift) % 256, (window.green() + 5 * y) % 256,
                                            (window.blue() + x * y) % 256));
        QPainter painter(this);
        painter.drawImage(0, 0, pattern);
    }
};

class FacePaints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A real face button on the backdrop, away from the window's corner, with a clock of the test's.
class TimerButtonFaceFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::setSpinnerAnimationType(0);
        m_window.resize(120, 90);
        m_backdrop = new Backdrop;
        m_backdrop->setParent(&m_window);
        m_backdrop->setGeometry(0, 0, 120, 90);
        m_button = new FaceButton(m_backdrop);
        m_button->move(37, 21);
        face()->setAnimationClockForTesting([this] { return m_now; });
        face()->installEventFilter(&m_facePaints);
        setDark(false);
        m_window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { Preferences::setSpinnerAnimationType(0); }

    TimerButtonFace* face() const { return m_button->face(); }
    void setDark(bool dark)
    {
        QPalette palette = dark ? Appearance::darkPalette() : Appearance::lightPalette();
        palette.setColor(QPalette::Highlight, QColor(40, 120, 230));
        m_window.setPalette(palette);
    }
    // What the window shows, as its buffer holds it.
    QImage shown() const
    {
        return QGuiApplication::primaryScreen()->grabWindow(m_window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Everything painted afresh, parents first, the way any ordinary update paints it.
    QImage plain()
    {
        m_window.repaint();
        return shown();
    }
    // One frame of the moving ring at that time.
    QImage frame(qint64 milliseconds)
    {
        m_now = milliseconds;
        face()->showNextFrame();
        QCoreApplication::processEvents();
        return shown();
    }

    qint64 m_now = 0;
    QWidget m_window;
    Backdrop* m_backdrop = nullptr;
    FaceButton* m_button = nullptr;
    FacePaints m_facePaints;
};

TEST_F(TimerButtonFaceFrameTest, FramesLookAsAFullPaintAndLeaveWhatIsUnderTheFaceAlone)
{
    using Type = TimerButtonFace::AnimationType;
    for (bool dark : {false, true}) {
        for (Type type : {Type::spin, Type::pulse}) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << " type " << static_cast<int>(type));
            setDark(dark);
            face()->setAnimationType(type);
            face()->setRunning(true);
            QCoreApplication::processEvents();
            ASSERT_TRUE(face()->isAnimating());
            const QImage before = plain();
            // Two frames in a row each time, the second drawn over the first.
            for (qint64 at : {40, 333, 517, 901, 1250, 2999, 3733}) {
                const int backdropPaints = m_backdrop->paints;
                frame(at - 17);
                const QImage fast = frame(at);
                EXPECT_EQ(m_backdrop->paints, backdropPaints) << at;
                EXPECT_NE(fast, before) << at;
                EXPECT_TRUE(fast == plain()) << at;
                frame(at + 33); // after a full paint, which copied the background again
            }
            face()->setRunning(false);
        }
    }
}

// Every opacity the ring can take, each segment's copy against its filled path.
TEST_F(TimerButtonFaceFrameTest, EverySpinningFrameOfASecondMatchesItsFullPaint)
{
    face()->setRunning(true);
    QCoreApplication::processEvents();
    for (qint64 at = 0; at < 1000; at += 7) {
        const QImage fast = frame(at);
        ASSERT_TRUE(fast == plain()) << at;
    }
}

TEST_F(TimerButtonFaceFrameTest, AFrameAfterThePartsUnderTheFaceChangedShowsTheirNewLook)
{
    face()->setRunning(true);
    QCoreApplication::processEvents();
    frame(100);
    m_backdrop->shift = 90;
    m_backdrop->update();
    const QImage fast = frame(240);
    EXPECT_TRUE(fast == plain());
    setDark(true);
    const QImage afterLook = frame(380);
    EXPECT_TRUE(afterLook == plain());
}

TEST_F(TimerButtonFaceFrameTest, NothingIsPaintedWhileMinimisedOrHiddenAndTheCurrentFrameShowsAgain)
{
    face()->setRunning(true);
    QCoreApplication::processEvents();
    frame(50);
    const int generation = face()->animationGeneration();

    m_window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(face()->isAnimating());
    const int paints = m_facePaints.count;
    m_now = 700;
    QCoreApplication::processEvents();
    EXPECT_EQ(m_facePaints.count, paints);

    m_window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(face()->isAnimating());
    // Restored, the ring carries on where the time has taken it rather than starting over.
    EXPECT_EQ(face()->animationGeneration(), generation);
    EXPECT_GT(m_facePaints.count, paints);
    const QImage restored = shown();
    EXPECT_TRUE(restored == plain());
    EXPECT_FALSE(restored == frame(50));

    m_window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(face()->isAnimating());
    m_window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(face()->isAnimating());
}

} // namespace
} // namespace tessary::test
