#include "platform/NotificationCenter.h"
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace tessary {
namespace {

const QString started = QStringLiteral("startTimerNotification");
const QString stopped = QStringLiteral("stopTimerNotification");

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter::Observation record(const QString& name, const char* label, const void* filter = nullptr,
                                           const QObject* context = nullptr)
    {
        return m_center.observe(name, filter, context, [this, label](const Notification&) { m_calls.push_back(label); });
    }

    NotificationCenter m_center;
    std::vector<std::string> m_calls;
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInOrderBeforeReturning)
{
    const auto first = record(started, "first");
    const auto other = record(stopped, "other");
    const auto second = record(started, "second");

    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "second"}));
    m_center.post(QStringLiteral("nobody listens"));
    EXPECT_EQ(m_calls.size(), 2u);
}

TEST_F(NotificationCenterTest, HandsOverObjectAndSender)
{
    const int sender = 0;
    std::optional<QString> object;
    const void* seen = nullptr;
    const auto observation = m_center.observe(started, nullptr, nullptr, [&](const Notification& notification) {
        EXPECT_EQ(notification.name, started);
        EXPECT_EQ(notification.objectAs<int>(), nullptr);
        if (const QString* text = notification.objectAs<QString>())
            object = *text;
        seen = notification.sender;
    });

    m_center.post(started, QStringLiteral("item"), &sender);
    EXPECT_EQ(object, QStringLiteral("item"));
    EXPECT_EQ(seen, &sender);
}

TEST_F(NotificationCenterTest, ObjectFilterPassesOnlyThatSender)
{
    const int wanted = 0;
    const int otherSender = 0;
    const auto filtered = record(started, "filtered", &wanted);
    const auto all = record(started, "all");

    m_center.post(started, {}, &otherSender);
    m_center.post(started);
    m_center.post(started, {}, &wanted);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"all", "all", "filtered", "all"}));
}

TEST_F(NotificationCenterTest, EndsWithTokenOrContext)
{
    auto context = std::make_unique<QObject>();
    auto byToken = record(started, "token");
    const auto byContext = record(started, "context", nullptr, context.get());
    NotificationCenter::Observation moved = record(started, "moved");
    moved = NotificationCenter::Observation(std::move(moved)); // a move keeps the one observer

    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"token", "context", "moved"}));

    m_calls.clear();
    byToken.invalidate();
    EXPECT_FALSE(byToken.isValid());
    context.reset();
    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"moved"}));
    EXPECT_TRUE(moved.isValid());

    m_calls.clear();
    { const NotificationCenter::Observation dropped = std::move(moved); }
    m_center.post(started);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(NotificationCenterTest, PostInProgressSkipsRemovedAndNewObservers)
{
    NotificationCenter::Observation second;
    std::vector<NotificationCenter::Observation> added;
    const auto first = m_center.observe(started, nullptr, nullptr, [&](const Notification&) {
        m_calls.push_back("first");
        second.invalidate();
        added.push_back(record(started, "added"));
    });
    second = record(started, "second");

    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first"}));
    m_calls.clear();
    added.clear();
    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first"}));
}

TEST_F(NotificationCenterTest, ObserverMayEndItselfAndPostAgain)
{
    NotificationCenter::Observation self;
    const auto later = record(stopped, "stopped");
    self = m_center.observe(started, nullptr, nullptr, [&, label = std::string("started")](const Notification&) {
        self.invalidate(); // the registration goes, the running closure stays alive until it returns
        m_calls.push_back(label);
        m_center.post(stopped);
    });

    m_center.post(started);
    m_center.post(started);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"started", "stopped"}));
}

TEST_F(NotificationCenterTest, TokensMayOutliveTheirCenter)
{
    auto center = std::make_unique<NotificationCenter>();
    auto observation = center->observe(started, nullptr, nullptr, [](const Notification&) {});
    EXPECT_TRUE(observation.isValid());
    center.reset();
    EXPECT_FALSE(observation.isValid());
    observation.invalidate();
}

TEST(NotificationCenterDeathTest, UseOffTheMainThreadStops)
{
    EXPECT_DEATH(
        {
            std::thread worker([] { NotificationCenter::defaultCenter().post(started); });
            worker.join();
        },
        "off the main thread");
}

TEST(DefaultNotificationCenterTest, IsOneCenter)
{
    int calls = 0;
    const auto observation =
        NotificationCenter::defaultCenter().observe(started, nullptr, nullptr, [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post(started);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tessary
