#include "controls/Appearance.h"
#include "model/Preferences.h"
#include "timer/FaceButton.h"
#include "timer/StatusItemTimerButton.h"
#include "timer/TimerButtonFace.h"
#include <QImage>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

constexpr int kSide = 80; // room for the whole face at full scale

// The face alone, at full scale, in a palette with a recognisable accent.
class TimerButtonFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face.resize(kSide, kSide);
        setDark(false);
    }
    void setDark(bool dark)
    {
        QPalette palette = dark ? Appearance::darkPalette() : Appearance::lightPalette();
        palette.setColor(QPalette::Highlight, m_accent);
        m_face.setPalette(palette);
    }
    QColor pixel(QPointF at)
    {
        const QImage image = m_face.grab().toImage();
        return image.pixelColor(at.toPoint());
    }
    QPointF centre() const { return QPointF(kSide / 2.0, kSide / 2.0); }
    // Inside the top segment of the ring: its middle radius above the face's centre.
    QPointF topSegment() const { return QPointF(kSide / 2.0, kSide / 2.0 - 0.75 - 23.9); }

    QColor m_accent{200, 30, 40};
    TimerButtonFace m_face;
};

void expectNear(const QColor& actual, const QColor& expected, int tolerance = 4)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

TEST_F(TimerButtonFaceTest, GlyphTakesTheAppearanceAndTheDimmedAlpha)
{
    ASSERT_EQ(m_face.scale(), 1.0);
    struct Case {
        bool dark;
        bool running;
        bool dimmed;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, false}, Case{false, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "dark " << c.dark << " running " << c.running << " dimmed " << c.dimmed);
        setDark(c.dark);
        m_face.setRunning(c.running);
        m_face.setDimmed(c.dimmed);
        const QColor glyph = TimerButtonFace::glyphColor(c.dark);
        if (!c.dimmed) {
            expectNear(pixel(centre()), glyph);
            continue;
        }
        // Over the white light disc, 0.6 of the glyph.
        const int blended = static_cast<int>(std::round(0.6 * glyph.red() + 0.4 * 255));
        expectNear(pixel(centre()), QColor(blended, blended, blended));
    }
}

TEST_F(TimerButtonFaceTest, RingShowsInTheAccentOnlyWhileRunning)
{
    m_face.setAnimationType(TimerButtonFace::AnimationType::solid);
    expectNear(pixel(topSegment()), QColor(255, 255, 255));
    m_face.setRunning(true);
    expectNear(pixel(topSegment()), m_accent);
    // Between two segments the disc shows through the gap.
    const QPointF gap(kSide / 2.0 + 23.9 * std::sin(M_PI / 8), kSide / 2.0 - 0.75 - 23.9 * std::cos(M_PI / 8));
    expectNear(pixel(gap), QColor(255, 255, 255), 12);
    m_face.setDimmed(true);
    expectNear(pixel(topSegment()), m_accent);
}

TEST_F(TimerButtonFaceTest, SameValuesRestartNothingAndOnlyAVisibleMovingRingAnimates)
{
    m_face.show();
    const int start = m_face.animationGeneration();
    m_face.setRunning(false);
    m_face.setAnimationType(TimerButtonFace::AnimationType::spin);
    EXPECT_EQ(m_face.animationGeneration(), start);
    EXPECT_FALSE(m_face.isAnimating());

    m_face.setRunning(true);
    m_face.setRunning(true);
    EXPECT_EQ(m_face.animationGeneration(), start + 1);
    EXPECT_TRUE(m_face.isAnimating());
    m_face.setAnimationType(TimerButtonFace::AnimationType::solid);
    EXPECT_EQ(m_face.animationGeneration(), start + 2);
    EXPECT_FALSE(m_face.isAnimating());
    m_face.setAnimationType(TimerButtonFace::AnimationType::pulse);
    EXPECT_TRUE(m_face.isAnimating());
    m_face.hide();
    EXPECT_FALSE(m_face.isAnimating());
    m_face.show();
    EXPECT_TRUE(m_face.isAnimating());
    EXPECT_EQ(m_face.animationGeneration(), start + 4);
}

TEST_F(TimerButtonFaceTest, SpinHeadTravelsClockwiseAndPulseBreathes)
{
    using Type = TimerButtonFace::AnimationType;
    EXPECT_DOUBLE_EQ(TimerButtonFace::segmentOpacity(Type::spin, 0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(TimerButtonFace::segmentOpacity(Type::spin, 1, 0.125), 1.0);
    EXPECT_NEAR(TimerButtonFace::segmentOpacity(Type::spin, 0, 0.999), 0.1, 1e-3);
    EXPECT_GT(TimerButtonFace::segmentOpacity(Type::spin, 7, 0.0), TimerButtonFace::segmentOpacity(Type::spin, 1, 0.0));
    EXPECT_DOUBLE_EQ(TimerButtonFace::ringOpacity(Type::pulse, 0.0), 0.12);
    EXPECT_DOUBLE_EQ(TimerButtonFace::ringOpacity(Type::pulse, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(TimerButtonFace::ringOpacity(Type::pulse, 4.0), 0.12);
    EXPECT_DOUBLE_EQ(TimerButtonFace::ringOpacity(Type::solid, 1.3), 1.0);
    for (auto [stored, type] : {std::pair{0, Type::spin}, {1, Type::pulse}, {2, Type::solid}, {3, Type::spin}, {-1, Type::spin}})
        EXPECT_EQ(TimerButtonFace::animationTypeFor(stored), type) << stored;
}

// The previous version knew more ring animations; an imported number without one here spins.
TEST(FaceButtonTest, AStoredAnimationWithoutAFaceSpins)
{
    using Type = TimerButtonFace::AnimationType;
    Preferences::setSpinnerAnimationType(2);
    FaceButton button;
    EXPECT_EQ(button.face()->animationType(), Type::solid);
    Preferences::setSpinnerAnimationType(7);
    EXPECT_EQ(button.face()->animationType(), Type::spin);
    Preferences::setSpinnerAnimationType(1);
    EXPECT_EQ(button.face()->animationType(), Type::pulse);
    Preferences::setSpinnerAnimationType(7);
    FaceButton later;
    EXPECT_EQ(later.face()->animationType(), Type::spin);
    Preferences::setSpinnerAnimationType(0);
}

TEST(StatusItemTimerButtonTest, FollowsItsStateAndTheSpinnerDefault)
{
    Preferences::setSpinnerAnimationType(2);
    StatusItemTimerButton button;
    EXPECT_EQ(button.face()->animationType(), TimerButtonFace::AnimationType::solid);
    Preferences::setSpinnerAnimationType(1);
    EXPECT_EQ(button.face()->animationType(), TimerButtonFace::AnimationType::pulse);

    EXPECT_FALSE(button.face()->isRunning());
    button.setTimerState(StatusItemTimerButton::TimerState::playing);
    const int generation = button.face()->animationGeneration();
    button.setTimerState(StatusItemTimerButton::TimerState::playing);
    EXPECT_EQ(button.face()->animationGeneration(), generation);
    EXPECT_TRUE(button.face()->isRunning());

    button.setEnabled(false);
    button.updateAppearance();
    EXPECT_TRUE(button.face()->isDimmed());
    EXPECT_TRUE(button.face()->isRunning());
    EXPECT_EQ(StatusItemTimerButton::timerStateFromRawValue(2), std::nullopt);
    Preferences::setSpinnerAnimationType(0);
}

} // namespace
} // namespace tessary::test
