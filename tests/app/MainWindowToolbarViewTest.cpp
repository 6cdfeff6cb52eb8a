#include "MainWindowFixture.h"
#include "app/MainWindowToolbarView.h"
#include "app/StatusLines.h"
#include "controls/Alert.h"
#include "controls/Appearance.h"
#include "controls/ElidedLabel.h"
#include "controls/SystemVersion.h"
#include <QFrame>
#include "model/Client.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>

namespace tessary::test {
namespace {

class MainWindowToolbarViewTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        database().write([&] {
            m_client->setName(QStringLiteral("Acme"));
            m_job->setTitle(QStringLiteral("Website"));
        });
        MainQueue::drain();
        m_strip = std::make_unique<MainWindowToolbarView>();
    }
    void TearDown() override
    {
        m_strip.reset();
        Alert::setResponderForTesting(nullptr);
        MainWindowFixture::TearDown();
    }

    // The two lines, or "logo" while the logo shows instead.
    QString shown() const
    {
        if (!m_strip->logoImageView()->isHidden())
            return QStringLiteral("logo");
        EXPECT_FALSE(m_strip->line1Label()->isHidden());
        return m_strip->line1Label()->text() + QStringLiteral(" | ") + m_strip->line2Label()->text();
    }
    void rename(const QString& title)
    {
        database().write([&] { m_job->setTitle(title); });
    }

    std::unique_ptr<MainWindowToolbarView> m_strip;
};

TEST_F(MainWindowToolbarViewTest, LinesFollowTheSelection)
{
    EXPECT_EQ(shown(), "logo");
    EXPECT_FALSE(m_strip->logoImageView()->pixmap().isNull());
    select(m_client);
    EXPECT_EQ(shown(), "Acme | 2 Jobs");
    select(m_job);
    EXPECT_TRUE(shown().startsWith("Acme - Website | Total Time: 0:00:00  Cost: "));
    EXPECT_TRUE(shown().endsWith(" for 1 items"));
    for (auto other : std::vector<std::shared_ptr<BaseObject>>{m_profile, m_invoice, nullptr}) {
        select(other);
        EXPECT_EQ(shown(), "logo");
    }
}

TEST_F(MainWindowToolbarViewTest, ChangesAfterTheSelectionsTurnAreReported)
{
    select(m_job);
    // Observation starts one turn later: a change in the selection's own turn is not heard.
    rename(QStringLiteral("Logo"));
    MainQueue::drain();
    EXPECT_TRUE(shown().startsWith("Acme - Website |"));
    rename(QStringLiteral("Shop"));
    MainQueue::drain();
    EXPECT_TRUE(shown().startsWith("Acme - Shop |"));
    // Items added to the job's sections count at once.
    database().write([&] {
        auto section = m_job->sections().at(0);
        JobItem::create(*section, database(), section->jobItems().count());
    });
    MainQueue::drain();
    EXPECT_TRUE(shown().endsWith(" for 2 items"));
    // So do items added to a section made after the job was shown.
    std::shared_ptr<JobItemSection> added;
    database().write([&] { added = JobItemSection::create(*m_job, database(), m_job->sections().count()); });
    MainQueue::drain();
    database().write([&] { JobItem::create(*added, database(), 0); });
    MainQueue::drain();
    EXPECT_TRUE(shown().endsWith(" for 3 items")) << shown().toStdString();
}

TEST_F(MainWindowToolbarViewTest, AClientRenameAndADeletionAreFollowed)
{
    select(m_client);
    MainQueue::drain();
    database().write([&] { m_client->setName(QStringLiteral("Acme Ltd")); });
    MainQueue::drain();
    EXPECT_EQ(shown(), "Acme Ltd | 2 Jobs");
    select(m_otherJob);
    MainQueue::drain();
    database().write([&] { m_otherJob->deleteFromDatabase(database()); });
    MainQueue::drain();
    EXPECT_EQ(shown(), "logo");
    EXPECT_EQ(m_strip->job(), nullptr);
}

TEST_F(MainWindowToolbarViewTest, TheTickAddsTheRunningSecondsOfTheShownJob)
{
    std::shared_ptr<JobTimingItem> timing;
    database().write([&] {
        auto item = m_job->sections().at(0)->jobItems().at(0);
        timing = JobTimingItem::create(*item, 0, database());
    });
    select(m_job);
    MainQueue::drain();
    TimerInfo::shared().setCurrentTimingItemID(timing->id());
    TimerInfo::shared().setCurrentTimeSecondsOffset(65);
    NotificationCenter::defaultCenter().post(QString(AppKeys::timerSecondTickNotification), 65);
    EXPECT_TRUE(shown().contains("Total Time: 0:01:05  Cost: "));
}

// Ticks add to the sums kept since the items last changed; a change of another item, or a
// timer moved to another item, shows in the next tick as the full sum would.
TEST_F(MainWindowToolbarViewTest, TicksAfterAChangeShowWhatTheFullSumShows)
{
    std::shared_ptr<JobTimingItem> timing;
    std::shared_ptr<JobItem> other;
    database().write([&] {
        auto section = m_job->sections().at(0);
        timing = JobTimingItem::create(*section->jobItems().at(0), 0, database());
        other = JobItem::create(*section, database(), section->jobItems().count());
        other->setDuration(600);
    });
    select(m_job);
    MainQueue::drain();
    TimerInfo::shared().setCurrentTimingItemID(timing->id());
    const auto tick = [&](double seconds) {
        TimerInfo::shared().setCurrentTimeSecondsOffset(seconds);
        NotificationCenter::defaultCenter().post(QString(AppKeys::timerSecondTickNotification), seconds);
        const auto lines = StatusLines::forJob(m_job);
        EXPECT_EQ(shown(), lines->line1 + QStringLiteral(" | ") + lines->line2);
    };
    tick(65);
    database().write([&] { other->setDuration(1200); });
    MainQueue::drain();
    tick(66);
    std::shared_ptr<JobTimingItem> moved;
    database().write([&] { moved = JobTimingItem::create(*other, 0, database()); });
    MainQueue::drain();
    TimerInfo::shared().setCurrentTimingItemID(moved->id());
    tick(5);
}

TEST_F(MainWindowToolbarViewTest, LongNamesAreCutShortInsteadOfWideningTheWindow)
{
    ElidedLabel* line1 = static_cast<ElidedLabel*>(m_strip->line1Label());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(m_strip.release());
    window.resize(1180, 700);
    window.show();
    select(m_job);
    MainQueue::drain();
    const int shortNameMinimum = window.minimumSizeHint().width();
    for (int length : {40, 120, 300, 10000}) {
        const QString title(length, u'W');
        rename(title);
        database().write([&] { m_client->setName(QString(length, u'C')); });
        MainQueue::drain();
        QCoreApplication::processEvents();
        EXPECT_LE(window.minimumSizeHint().width(), shortNameMinimum) << length;
        EXPECT_EQ(window.width(), 1180) << length;
        EXPECT_TRUE(line1->text().endsWith(QStringLiteral(" - ") + title)) << "the whole name is kept, " << length;
        EXPECT_LE(line1->fontMetrics().horizontalAdvance(line1->shownText()), line1->contentsRect().width()) << length;
        EXPECT_EQ(line1->shownText() != line1->text(), length >= 120) << length;
    }
}

TEST_F(MainWindowToolbarViewTest, OnlyTheNewestLookAddsALeadingSeparator)
{
    // Labels are frames too: the newest look has exactly one frame more.
    const auto frames = [](const QWidget& strip) { return strip.findChildren<QFrame*>(Qt::FindDirectChildrenOnly).size(); };
    SystemVersion::setMajor(27);
    MainWindowToolbarView newest;
    SystemVersion::setMajor(14);
    EXPECT_EQ(frames(newest), frames(*m_strip) + 1);
}

TEST_F(MainWindowToolbarViewTest, ReportsStoresTheClickHidesTheBadgeAndAnnounces)
{
    UserDefaults::standard().removeObjectForKey(QString(AppKeys::newReportsButtonClicked));
    EXPECT_TRUE(m_strip->newReportsFeatureBadge()->isHidden());
    QStringList alerts;
    Alert::setResponderForTesting([&](Alert& alert) {
        alerts << alert.messageText() + " / " + alert.informativeText();
        return alert.buttons().front();
    });
    m_strip->reportsButton()->click();
    m_strip->reportsButton()->click();
    EXPECT_EQ(alerts, (QStringList{"Reports / Reports are coming soon!", "Reports / Reports are coming soon!"}));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QString(AppKeys::newReportsButtonClicked)));
    EXPECT_TRUE(m_strip->newReportsFeatureBadge()->isHidden());
}

TEST_F(MainWindowToolbarViewTest, TheReportsButtonFollowsTheLook)
{
    // The middle of the drawn button, away from its title.
    const auto face = [&] {
        qApp->processEvents(); // the palette change arrives as a posted event
        QPushButton* button = m_strip->reportsButton();
        button->resize(button->sizeHint());
        return button->grab().toImage().pixelColor(4, button->height() / 2).lightness();
    };
    Appearance& appearance = Appearance::shared();
    m_strip->show();
    appearance.setPreference(1);
    EXPECT_GT(face(), 160);
    appearance.setPreference(2);
    EXPECT_LT(face(), 110);
    appearance.setPreference(1);
    EXPECT_GT(face(), 160);
}

} // namespace
} // namespace tessary::test
