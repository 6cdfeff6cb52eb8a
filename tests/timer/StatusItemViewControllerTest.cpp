#include "model/JobItemTreeTest.h"
#include "platform/NotificationCenter.h"
#include "timer/StatusItemViewController.h"
#include "timer/TimerKeys.h"
#include <QAbstractItemModelTester>

namespace tessary::test {
namespace {

// Stands in for the main window's timer and the outline: a start appends a running timing item
// and announces it, a stop stores the stretch and announces that nothing runs.
class FakeTimer {
public:
    explicit FakeTimer(db::Database& database) : m_db(database)
    {
        auto& center = NotificationCenter::defaultCenter();
        m_observations.push_back(center.observe(QString(TimerKeys::startTimerNotification), nullptr, nullptr,
                                                [this](const Notification& n) { start(*n.objectAs<QString>()); }));
        m_observations.push_back(center.observe(QString(TimerKeys::stopTimerNotification), nullptr, nullptr,
                                                [this](const Notification&) { stop(); }));
    }
    void start(const QString& jobItemID)
    {
        posts.push_back(QStringLiteral("start ") + jobItemID);
        auto item = JobItem::objectWithID(jobItemID);
        if (refuse || running || !item)
            return;
        m_db.write([&] {
            running = JobTimingItem::create(*item, item->timingItems().count(), m_db);
            running->setStartDate(Clock::now());
        });
        TimerInfo::shared().setCurrentTimingItemID(running->id());
        NotificationCenter::defaultCenter().post(QString(TimerKeys::activeTimingItemChangedNotification),
                                                 std::any(running->id()));
    }
    void stop()
    {
        posts.push_back(QStringLiteral("stop"));
        if (!running)
            return;
        m_db.write([&] { running->setDuration(stretch); });
        running.reset();
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        NotificationCenter::defaultCenter().post(QString(TimerKeys::activeTimingItemChangedNotification));
    }

    std::vector<QString> posts;
    std::shared_ptr<JobTimingItem> running;
    bool refuse = false;
    double stretch = 120;

private:
    db::Database& m_db;
    std::vector<NotificationCenter::Observation> m_observations;
};

class StatusItemViewControllerTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        write([&] {
            m_client->setName(QStringLiteral("Acme"));
            m_job->setTitle(QStringLiteral("Website"));
            auto a = addSection(*m_job);
            a->setTitle(QStringLiteral("A"));
            m_design = addNamedItem(*a, "Design", 249);
            m_build = addNamedItem(*a, "Build", 12.5 * 3600);
            auto b = addSection(*m_job);
            b->setTitle(QStringLiteral("B"));
            m_locked = addNamedItem(*b, "Review", 0);
            m_locked->setLocked(true);
            auto c = addSection(*m_job);
            c->setTitle(QStringLiteral("C"));
            m_launch = addNamedItem(*c, "Launch", 0);
            m_otherClient = addClient();
            m_otherClient->setName(QStringLiteral("Globex"));
            auto otherJob = addJob(*m_otherClient);
            otherJob->setTitle(QStringLiteral("Shop"));
            m_otherFirst = addNamedItem(*addSection(*otherJob), "Catalogue", 0);
        });
        m_timer = std::make_unique<FakeTimer>(*m_db);
    }
    void TearDown() override
    {
        m_testers.clear();
        m_popover.reset();
        m_timer.reset();
        JobItemTreeTest::TearDown();
    }
    std::shared_ptr<JobItem> addNamedItem(JobItemSection& section, const char* title, double seconds)
    {
        auto item = addItem(section);
        item->setTitle(QString::fromLatin1(title));
        if (seconds > 0)
            addStretch(*item, at(8), seconds);
        return item;
    }
    void make(std::shared_ptr<JobItem> selected = nullptr)
    {
        m_testers.clear();
        m_popover = std::make_unique<StatusItemViewController>([selected] { return selected; });
        for (QComboBox* popUp : {m_popover->clientPopUpButton(), m_popover->jobPopUpButton(),
                                 m_popover->jobItemPopUpButton()})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                popUp->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        MainQueue::drain();
    }
    static void select(const std::shared_ptr<JobItem>& item)
    {
        NotificationCenter::defaultCenter().post(QString(TimerKeys::selectedTimingItemChangedNotification),
                                                 item ? std::any(item->id()) : std::any());
    }
    static QStringList entries(QComboBox* popUp)
    {
        QStringList texts;
        for (int i = 0; i < popUp->count(); ++i) {
            const bool enabled = static_cast<QStandardItemModel*>(popUp->model())->item(i)->isEnabled();
            const bool isSeparator = popUp->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
            texts << (isSeparator ? QStringLiteral("---") : popUp->itemText(i) + (enabled ? "" : " (off)"));
        }
        return texts;
    }
    int indexOf(QComboBox* popUp, const QString& id) { return popUp->findData(id, StatusItemViewController::idRole); }
    bool playing() const { return m_popover->timerButton()->timerState() == StatusItemTimerButton::TimerState::playing; }

    std::shared_ptr<JobItem> m_design, m_build, m_locked, m_launch, m_otherFirst;
    std::shared_ptr<Client> m_otherClient;
    std::unique_ptr<FakeTimer> m_timer;
    std::unique_ptr<StatusItemViewController> m_popover;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

TEST_F(StatusItemViewControllerTest, ShowsTheSelectedItemWithItsTotal)
{
    struct Case {
        std::shared_ptr<JobItem> item;
        const char* time;
    };
    for (const Case& c : {Case{m_design, "0:04:09"}, Case{m_build, "12:30:00"}}) {
        const auto& item = c.item;
        SCOPED_TRACE(item->title().toStdString());
        make(item);
        EXPECT_EQ(m_popover->clientNameLabel()->text(), QStringLiteral("Acme"));
        EXPECT_EQ(m_popover->jobNameLabel()->text(), QStringLiteral("Website"));
        EXPECT_EQ(m_popover->jobItemNameLabel()->text(), item->title());
        EXPECT_EQ(m_popover->jobItemTimeLabel()->text(), QString::fromLatin1(c.time));
        EXPECT_EQ(m_popover->clientPopUpButton()->currentText(), QStringLiteral("Acme"));
        EXPECT_EQ(m_popover->jobItemPopUpButton()->currentText(), QStringLiteral("  ") + item->title());
        EXPECT_TRUE(m_popover->timerButton()->isEnabled());
        EXPECT_FALSE(m_popover->jobItemTimeLabel()->isHidden());
    }
}

TEST_F(StatusItemViewControllerTest, LongNamesKeepThePopoverItsSize)
{
    make(m_design);
    m_popover->show();
    const QSize shortNames = m_popover->sizeHint();
    for (int length : {60, 300, 10000}) {
        write([&] {
            m_client->setName(QString(length, u'C'));
            m_job->setTitle(QString(length, u'J'));
            m_design->setTitle(QString(length, u'D'));
        });
        MainQueue::drain();
        m_popover->adjustSize();
        EXPECT_LE(m_popover->width(), shortNames.width() + 2 * 280) << length;
        EXPECT_LE(m_popover->minimumSizeHint().width(), shortNames.width() + 2 * 280) << length;
        EXPECT_EQ(m_popover->jobItemNameLabel()->text(), m_design->title()) << "the whole name is kept, " << length;
    }
}

TEST_F(StatusItemViewControllerTest, NothingChosenLeavesOnlyTheDisabledButton)
{
    make();
    EXPECT_FALSE(m_popover->timerButton()->isEnabled());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_popover->clientNameLabel(), m_popover->jobItemTimeLabel(),
                                                           m_popover->clientPopUpButton(),
                                                           m_popover->jobItemPopUpButton(), m_popover->logoImageView()})
        EXPECT_TRUE(widget->isHidden());
    // A locked item is shown, but cannot be started.
    select(m_locked);
    EXPECT_FALSE(m_popover->jobItemNameLabel()->isHidden());
    EXPECT_FALSE(m_popover->timerButton()->isEnabled());
}

TEST_F(StatusItemViewControllerTest, JobItemPopUpListsSectionsWithHeadings)
{
    make(m_design);
    EXPECT_EQ(entries(m_popover->jobItemPopUpButton()),
              (QStringList{"  Design", "  Build", "---", "B (off)", "  Review (off)", "---", "C (off)", "  Launch"}));
    EXPECT_EQ(entries(m_popover->clientPopUpButton()), (QStringList{"Acme", "Globex"}));
    EXPECT_EQ(entries(m_popover->jobPopUpButton()), (QStringList{"Website"}));
}

TEST_F(StatusItemViewControllerTest, ShowsTheTimedItemWhateverTheMainWindowSelects)
{
    make(m_design);
    m_popover->timerButtonAction();
    ASSERT_TRUE(m_timer->running);
    EXPECT_TRUE(playing());
    select(m_build);
    EXPECT_EQ(m_popover->jobItemNameLabel()->text(), QStringLiteral("Design"));
    EXPECT_EQ(m_popover->selectedJobItem(), m_build);
    // The stop from the main window shows the item it selected meanwhile.
    m_timer->stop();
    EXPECT_FALSE(playing());
    EXPECT_EQ(m_popover->jobItemNameLabel()->text(), QStringLiteral("Build"));
}

TEST_F(StatusItemViewControllerTest, SwitchingTheItemWhileTimingStoresTheStretchAndStartsAnother)
{
    make(m_design);
    m_popover->timerButtonAction();
    const int before = m_design->timingItems().count();
    m_timer->posts.clear();
    m_popover->jobItemSelectionChangedAction(indexOf(m_popover->jobItemPopUpButton(), m_launch->id()));
    EXPECT_EQ(m_timer->posts, (std::vector<QString>{"stop", "start " + m_launch->id()}));
    EXPECT_EQ(m_design->timingItems().count(), before);
    EXPECT_DOUBLE_EQ(m_design->timingItems().last()->duration(), 120);
    EXPECT_EQ(m_popover->timingJobItem(), m_launch);
    EXPECT_TRUE(playing());
    EXPECT_EQ(m_popover->jobItemNameLabel()->text(), QStringLiteral("Launch"));
}

TEST_F(StatusItemViewControllerTest, ClientAndJobChoices)
{
    make(m_build);
    // The shown client or job again: nothing is posted.
    m_popover->clientSelectionChangedAction(indexOf(m_popover->clientPopUpButton(), m_client->id()));
    m_popover->jobSelectionChangedAction(indexOf(m_popover->jobPopUpButton(), m_job->id()));
    EXPECT_TRUE(m_timer->posts.empty());
    EXPECT_EQ(m_popover->selectedJobItem(), m_build);

    // Another client stops the timer, even with none running, and shows its first item.
    m_popover->timerButtonAction();
    m_popover->clientSelectionChangedAction(indexOf(m_popover->clientPopUpButton(), m_otherClient->id()));
    EXPECT_EQ(m_timer->posts.back(), QStringLiteral("stop"));
    EXPECT_FALSE(m_timer->running);
    EXPECT_FALSE(playing());
    EXPECT_EQ(m_popover->selectedJobItem(), m_otherFirst);
    EXPECT_EQ(m_popover->clientNameLabel()->text(), QStringLiteral("Globex"));

    // An entry that names nothing empties the choice.
    m_popover->jobSelectionChangedAction(-1);
    EXPECT_EQ(m_popover->selectedJobItem(), nullptr);
    EXPECT_TRUE(m_popover->jobItemTimeLabel()->isHidden());
}

TEST_F(StatusItemViewControllerTest, AnAddedJobItemRebuildsThePopUp)
{
    make(m_design);
    const int count = m_popover->jobItemPopUpButton()->count();
    write([&] { addNamedItem(*m_job->sections().first(), "Test", 0); });
    MainQueue::drain();
    EXPECT_EQ(m_popover->jobItemPopUpButton()->count(), count + 1);
    write([&] { m_client->setName(QStringLiteral("Acme Ltd")); });
    MainQueue::drain();
    EXPECT_EQ(m_popover->clientNameLabel()->text(), QStringLiteral("Acme Ltd"));
}

TEST_F(StatusItemViewControllerTest, AnUnchangedListIsKeptAndAnyChangedRowRebuildsIt)
{
    make(m_design);
    QComboBox* popUp = m_popover->jobItemPopUpButton();
    int insertions = 0;
    QObject::connect(popUp->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    m_popover->refresh();
    select(m_build);
    MainQueue::drain();
    EXPECT_EQ(insertions, 0);
    EXPECT_EQ(popUp->currentIndex(), indexOf(popUp, m_build->id()));

    // Each change is one insertion of the whole list; editability is the job's and each item's.
    const struct {
        std::function<void()> change;
        QStringList shown;
    } cases[] = {
        {[&] { m_build->setTitle(QStringLiteral("Built")); },
         {"  Design", "  Built", "---", "B (off)", "  Review (off)", "---", "C (off)", "  Launch"}},
        {[&] { m_design->setLocked(true); },
         {"  Design (off)", "  Built", "---", "B (off)", "  Review (off)", "---", "C (off)", "  Launch"}},
        {[&] { m_job->setLocked(true); },
         {"  Design (off)", "  Built (off)", "---", "B (off)", "  Review (off)", "---", "C (off)", "  Launch (off)"}},
    };
    int expected = 0;
    for (const auto& each : cases) {
        write(each.change);
        MainQueue::drain();
        EXPECT_EQ(insertions, ++expected);
        EXPECT_EQ(entries(popUp), each.shown);
        EXPECT_EQ(popUp->currentIndex(), indexOf(popUp, m_build->id()));
    }
}

TEST_F(StatusItemViewControllerTest, ARefusedStartLeavesTheButtonStopped)
{
    make(m_design);
    m_timer->refuse = true;
    m_popover->timerButtonAction();
    EXPECT_FALSE(playing());
    EXPECT_EQ(m_popover->timingJobItem(), nullptr);

    m_timer->refuse = false;
    m_popover->timerButtonAction();
    ASSERT_TRUE(playing());
    m_timer->refuse = true;
    m_popover->jobItemSelectionChangedAction(indexOf(m_popover->jobItemPopUpButton(), m_launch->id()));
    EXPECT_FALSE(playing());
    EXPECT_EQ(m_popover->timingJobItem(), nullptr);
    EXPECT_EQ(m_popover->selectedJobItem(), m_launch);
}

} // namespace
} // namespace tessary::test
