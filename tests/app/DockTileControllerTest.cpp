#include "app/AppKeys.h"
#include "app/DockTileController.h"
#include "model/Preferences.h"
#include "platform/NotificationCenter.h"
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

QImage filled(int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class DockTileControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::registerDefaultPreferences();
        Preferences::setShowDockBadge(true);
    }
    void TearDown() override { Preferences::setShowDockBadge(true); }

    void setUp(QImage icon, QImage badge)
    {
        m_controller.setImagesForTesting(std::move(icon), std::move(badge));
        m_controller.tile().setPresenter([this](const QImage& tile, bool visible) {
            m_last = tile;
            m_visible = visible;
        });
        m_controller.setUpDockTile();
    }
    static void post(QLatin1StringView name) { NotificationCenter::defaultCenter().post(QString(name), qint64(0)); }
    bool badgeDrawn() const { return m_last.pixelColor(10, 10) == QColor(Qt::red); }

    DockTileController m_controller;
    QImage m_last;
    bool m_visible = false;
};

TEST_F(DockTileControllerTest, TheBadgeLandsInTheIconsTopLeftCorner)
{
    setUp(filled(128, Qt::blue), filled(48, Qt::red));
    post(AppKeys::timerStartedNotification);
    ASSERT_EQ(m_last.size(), QSize(128, 128));
    EXPECT_EQ(m_last.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_last.pixelColor(47, 47), QColor(Qt::red));
    EXPECT_EQ(m_last.pixelColor(48, 47), QColor(Qt::blue));
    EXPECT_EQ(m_last.pixelColor(47, 48), QColor(Qt::blue));
    EXPECT_EQ(m_last.pixelColor(0, 127), QColor(Qt::blue));
    const int drawn = m_controller.tile().displayCount();
    post(AppKeys::timerSecondTickNotification);
    EXPECT_EQ(m_controller.tile().displayCount(), drawn) << "a tick changes no badge state";
}

TEST_F(DockTileControllerTest, TimerAndPreferenceSetTheirOwnHalfOfTheState)
{
    setUp(filled(128, Qt::blue), filled(48, Qt::red));
    struct Step {
        const char* event;
        std::function<void()> act;
        bool hidden;
        double opacity;
        bool visible;
    };
    const std::vector<Step> steps = {
        {"set-up, on", [] {}, true, 1.0, false},
        {"preference off", [] { Preferences::setShowDockBadge(false); }, true, 0.0, false},
        {"started while off", [] { post(AppKeys::timerStartedNotification); }, false, 0.0, false},
        {"preference on while running", [] { Preferences::setShowDockBadge(true); }, false, 1.0, true},
        {"stopped", [] { post(AppKeys::timerStoppedNotification); }, true, 1.0, false},
        {"stopped without a timer", [] { post(AppKeys::timerStoppedNotification); }, true, 1.0, false},
        {"off while idle", [] { Preferences::setShowDockBadge(false); }, true, 0.0, false},
        {"on while idle", [] { Preferences::setShowDockBadge(true); }, true, 1.0, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const int before = m_controller.tile().displayCount();
        step.act();
        EXPECT_EQ(m_controller.tile().isBadgeHidden(), step.hidden) << step.event;
        EXPECT_EQ(m_controller.tile().badgeOpacity(), step.opacity) << step.event;
        EXPECT_EQ(m_visible, step.visible) << step.event;
        EXPECT_EQ(badgeDrawn(), step.visible) << step.event;
        EXPECT_EQ(m_controller.tile().displayCount(), before + (i > 0 ? 1 : 0)) << step.event << ": redrawn once";
    }
}

TEST_F(DockTileControllerTest, WithoutABadgeNothingIsObserved)
{
    setUp(filled(128, Qt::blue), QImage());
    EXPECT_EQ(m_controller.tile().displayCount(), 1);
    post(AppKeys::timerStartedNotification);
    Preferences::setShowDockBadge(false);
    EXPECT_EQ(m_controller.tile().displayCount(), 1);
    EXPECT_EQ(m_last.pixelColor(10, 10), QColor(Qt::blue));
}

TEST_F(DockTileControllerTest, WithoutAnIconTheTileIsLeftAlone)
{
    setUp(QImage(), filled(48, Qt::red));
    post(AppKeys::timerStartedNotification);
    EXPECT_EQ(m_controller.tile().displayCount(), 0);
    EXPECT_TRUE(m_last.isNull());
}

TEST_F(DockTileControllerTest, TheBundledPicturesLoad)
{
    m_controller.tile().setPresenter([this](const QImage& tile, bool) { m_last = tile; });
    m_controller.setUpDockTile();
    EXPECT_FALSE(m_last.isNull());
    EXPECT_TRUE(m_controller.tile().hasBadge());
}

} // namespace
} // namespace tessary::test
