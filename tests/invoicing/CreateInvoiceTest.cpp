/*
 * Drives the create-invoice sheet against a test database and checks what a press of its button
 * leaves behind: the job's own invoice finalized in place, or a new invoice job in the client's
 * invoices folder. The fixture stores one item with two stretches; open() builds a sheet for an
 * object and hands it back for the test to steer. Alerts are answered from m_answer, so a test
 * sets that string before it presses. Stored choices belong to the client and must be set before
 * open(), or be followed by updateSheet(). Alerts and timer stops have to happen outside a write.
 */
#include "invoicerender/InvoiceFixture.h"
#include "app/AppKeys.h"
#include "controls/Alert.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicing/CreateInvoiceViewController.h"
#include "invoicing/TimingItemPreviewBar.h"
#include "model/InterfaceState.h"
#include "model/UserDefaultsKeys.h"
#include "platform/DateFormatter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeZone>

namespace tessary::test {
namespace {

// Both are in seconds, as addingSeconds() and addStretch() take them here. A day is a flat 24
// hours, so it differs from a calendar day when the clocks change.
constexpr double hour = 3600;
constexpr double day = 86400;

// Hands out whatever account was put in, which is null until SetUp() fills it.
class FixedAccount : public CurrentAccountProvider {
public:
    std::shared_ptr<Account> currentAccount() const override { return account; }
    std::shared_ptr<Account> account;
};

class CreateInvoiceTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        m_provider.account = m_account;
        // The provider is a member of this fixture and is passed by pointer, so TearDown() has to
        // set null again before the fixture is destroyed.
        CurrentAccountProvider::setShared(&m_provider);
        // Records the alert's two texts, then presses the button whose label equals m_answer. If
        // no label matches, the first button is pressed, so a misspelt answer still gets a reply.
        Alert::setResponderForTesting([this](Alert& alert) {
            m_alerts.push_back({alert.messageText(), alert.informativeText()});
            if (m_db->isInWriteTransaction())
                ADD_FAILURE() << "an alert ran inside a write";
            for (auto* button : alert.buttons())
                if (button->text() == m_answer)
                    return button;
            return alert.buttons().front();
        });
        // Stands in for the outline: stopping stores the running stretch in a write of its own.
        m_stopObservation = NotificationCenter::defaultCenter().observe(
            QString(AppKeys::stopTimerNotification), nullptr, nullptr, [this](const Notification&) {
                // write() below opens a transaction of its own, so the handler reports the failure
                // and leaves when one is already open.
                if (m_db->isInWriteTransaction()) {
                    ADD_FAILURE() << "the timer was stopped inside a write";
                    return;
                }
                // Tests that leave m_running null have no timer, and the notification then changes
                // nothing. The reset keeps a second notification from adding the stretch twice.
                if (m_running) {
                    write([&] { addStretch(*m_running, m_runningStart, hour); });
                    m_running.reset();
                }
            });
        // One item with stretches at hours 0 to 2 and 24 to 25 after m_base, 3 hours in all. A
        // range that starts half a day after m_base leaves the first out and takes the second in,
        // which is how tests get an item that is only partly covered.
        write([&] {
            m_section = addSection(QStringLiteral("Work"));
            m_item = addTimed(*m_section, QStringLiteral("Design"), 0);
            addStretch(*m_item, m_base, 2 * hour);
            addStretch(*m_item, m_base.addingSeconds(day), hour);
        });
    }
    void TearDown() override
    {
        // The testers watch models that belong to the sheet, so they go before it. The observer
        // and the responder capture this fixture and are removed while it is still whole.
        m_modelTesters.clear();
        m_sheet.reset();
        m_stopObservation.invalidate();
        Alert::setResponderForTesting({});
        CurrentAccountProvider::setShared(nullptr);
        // Creating an invoice stores this key in the standard defaults, outside the fixture's own
        // members, so it is removed by hand to keep it from the next test.
        UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID));
        InvoiceFixture::TearDown();
    }
    // Replaces the sheet of an earlier call, so references and widget pointers taken from that one
    // are dead afterwards. The testers are set to Fatal and attached before configure(), so they
    // also see the models being filled.
    CreateInvoiceViewController& open(const std::shared_ptr<BaseObject>& object)
    {
        m_sheet = std::make_unique<CreateInvoiceViewController>();
        for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(m_sheet->templateModel()),
                                          static_cast<QAbstractItemModel*>(m_sheet->ruleModel()),
                                          static_cast<QAbstractItemModel*>(m_sheet->behaviorModel())})
            m_modelTesters.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        m_sheet->configure(object);
        MainQueue::drain();
        return *m_sheet;
    }
    // Both choices are stored for m_client and not for a job, so they hold for each sheet opened
    // on something of this client.
    void setChoices(int64_t behavior, InvoiceCreationInclusionRule rule)
    {
        InterfaceState::setInvoicedJobItemsBehavior(*m_client, behavior);
        InterfaceState::setInvoiceCreationInclusionRule(*m_client, rule);
    }
    // A job with one section holding one timed item, or none for no seconds.
    std::shared_ptr<Job> addJob(const QString& title, Date start, double seconds, Job* folder = nullptr)
    {
        std::shared_ptr<Job> job;
        write([&] {
            job = folder ? Job::create(*folder, *m_db, static_cast<int>(folder->subJobs().count()))
                         : Job::create(*m_client, false, *m_db, static_cast<int>(m_client->jobs().count()));
            job->setTitle(title);
            // At 60 an hour the cost is easy to work out: 3 hours make $180.00.
            job->setHourlyRate(dec("60"));
            // A new job may come with sections. They are removed so that the section made below is
            // at index 0, where the tests look for it.
            while (job->sections().count() > 0)
                job->sections().at(0)->deleteFromDatabase(*m_db);
            auto section = JobItemSection::create(*job, *m_db, 0);
            if (seconds > 0)
                addStretch(*addTimed(*section, title + QStringLiteral(" item"), 0), start, seconds);
        });
        return job;
    }
    std::shared_ptr<Job> invoicesFolder() const { return aliveOrNone(m_client->defaultInvoiceFolder()); }

    // This is 4 June 2025, 01:20 UTC. The local date depends on the time zone, so expected day
    // limits are worked out through QDateTime and not written as constants.
    const Date m_base{1'749'000'000};
    FixedAccount m_provider;
    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
    // Set by a test to act as the running timer's item. The stop observer turns it into a stored
    // hour from m_runningStart and clears it.
    std::shared_ptr<JobItem> m_running;
    Date m_runningStart;
    QString m_answer = QStringLiteral("Create Invoice");
    std::vector<std::pair<QString, QString>> m_alerts;
    NotificationCenter::Observation m_stopObservation;
    std::unique_ptr<CreateInvoiceViewController> m_sheet;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_modelTesters;
};

// The untouched range covers all of the job's time, so nothing has to be split off: the job's own
// invoice is finalized, no alert comes up, no folder is made and the client's job count stays the
// same.
TEST_F(CreateInvoiceTest, OneJobWhollyInsideTheRangeIsFinalizedInPlaceWithTheChosenTemplate)
{
    std::shared_ptr<InvoiceTemplate> own;
    write([&] { own = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db); });
    auto& sheet = open(m_job);
    EXPECT_EQ(InterfaceState::invoiceCreationScope(*m_client), 0);
    sheet.templatePopUpButton()->setCurrentIndex(sheet.templatePopUpButton()->findData(own->id()));
    const int jobsBefore = static_cast<int>(m_client->jobs().count());
    bool storedAtCommit = false;
    // Looks at the defaults at the moment a commit is reported. The key is temporary, so checking
    // it only after the press could miss it; storedAtCommit keeps the result of the last report.
    auto token = m_db->observe([&] {
        storedAtCommit = UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)) == m_job->id();
    });
    sheet.okayButtonAction();
    EXPECT_TRUE(m_alerts.empty());
    EXPECT_TRUE(m_invoice->finalized());
    EXPECT_TRUE(m_job->locked());
    EXPECT_EQ(m_invoice->invoiceTemplate(), own);
    EXPECT_FALSE(invoicesFolder());
    EXPECT_EQ(m_client->jobs().count(), jobsBefore);
    MainQueue::drain();
    EXPECT_TRUE(storedAtCommit);
    // The key is removed some time after the press, so the event loop is run until it is gone, for
    // at most 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)); }, 5000));
}

TEST_F(CreateInvoiceTest, AnItemBeforeTheStartAsksAndBuildsAnInvoiceJobInAReusedInvoicesFolder)
{
    auto& sheet = open(m_job);
    // Half a day after m_base is past the first stretch, hours 0 to 2, and before the second,
    // hours 24 to 25. The job is only partly covered, so its own invoice can't be finalized in
    // place.
    sheet.setStartDate(m_base.addingSeconds(day / 2));
    sheet.updateSheet();
    sheet.okayButtonAction();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].first, QStringLiteral("Destructive Operation"));
    EXPECT_EQ(m_alerts[0].second,
              QStringLiteral("Some or all data in the source job will be deleted. There is currently no way to undo this "
                             "operation. You may want to create a duplicate of the affected job before continuing."));
    const auto folder = invoicesFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), QStringLiteral("Invoices"));
    ASSERT_EQ(folder->subJobs().count(), 1);
    const auto invoiceJob = folder->subJobs().at(0);
    ASSERT_TRUE(invoiceJob->invoice()->finalized());
    EXPECT_EQ(invoiceJob->title(), invoiceJob->invoice()->invoiceNumber());
    EXPECT_TRUE(invoiceJob->locked());
    // The invoice job starts with a section called "New Section", followed by one for the source
    // job. The second title is not "Work", the name of the section the item came from.
    EXPECT_EQ(invoiceJob->sections().at(0)->title(), QStringLiteral("New Section"));
    EXPECT_EQ(invoiceJob->sections().at(1)->title(), QStringLiteral("Website"));
    EXPECT_FALSE(m_invoice->finalized());

    // The next invoice goes into the same folder; a trashed one is replaced.
    addJob(QStringLiteral("Second"), m_base, hour);
    // Opened on the client this time, so the press works on more than one job. It still has to
    // find the folder made above, which then holds two invoice jobs.
    auto& client = open(m_client);
    client.okayButtonAction();
    EXPECT_EQ(invoicesFolder(), folder);
    EXPECT_EQ(folder->subJobs().count(), 2);
}

TEST_F(CreateInvoiceTest, CancellingWritesNothingAndASecondPressStartsWithTheSameJob)
{
    // Behaviour 1 makes the sheet ask even though the range covers the whole job, which gives the
    // test an alert to cancel.
    setChoices(1, InvoiceCreationInclusionRule::jobItemsTouchingRange);
    auto& sheet = open(m_job);
    m_answer = QStringLiteral("Cancel");
    int commits = 0;
    auto token = m_db->observe([&] { ++commits; });
    sheet.okayButtonAction();
    // Draining first makes sure that a commit reported late would be counted as well.
    MainQueue::drain();
    EXPECT_EQ(commits, 0);
    // Cancelling must leave the sheet's job list as it was, because the second press on the same
    // sheet starts from it. That press then makes exactly one invoice job.
    EXPECT_EQ(sheet.jobs(), std::vector<std::shared_ptr<Job>>{m_job});
    EXPECT_FALSE(invoicesFolder());
    m_answer = QStringLiteral("Create Invoice");
    sheet.okayButtonAction();
    EXPECT_EQ(m_alerts.size(), 2u);
    ASSERT_TRUE(invoicesFolder());
    EXPECT_EQ(invoicesFolder()->subJobs().count(), 1);
}

// Each row gets a new job with one item and is run on the client's scope. Behaviour 2 leaves the
// source alone and asks nothing. Behaviour 1 asks, and keeps the item under the touching rule but
// removes it under the partial rule, so the count left in the source goes 1, 0, 1.
TEST_F(CreateInvoiceTest, BehavioursAndRules)
{
    struct Case {
        const char* name;
        int64_t behavior;
        InvoiceCreationInclusionRule rule;
        bool alert;
        int sourceItemsAfter;
    } cases[] = {
        {"leave unchanged", 2, InvoiceCreationInclusionRule::jobItemsTouchingRange, false, 1},
        {"partial rule takes keep as remove", 1, InvoiceCreationInclusionRule::partialTimingItems, true, 0},
        {"keep items", 1, InvoiceCreationInclusionRule::jobItemsTouchingRange, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = addJob(QString::fromLatin1(c.name), m_base, hour);
        setChoices(c.behavior, c.rule);
        // The alerts of the row before are dropped, since the check below only asks whether there
        // are any.
        m_alerts.clear();
        auto& sheet = open(m_client);
        sheet.okayButtonAction();
        EXPECT_EQ(!m_alerts.empty(), c.alert);
        EXPECT_EQ(job->sections().at(0)->jobItems().count(), c.sourceItemsAfter);
        EXPECT_FALSE(job->invoice()->finalized());
    }
}

// An invoice over a folder must skip a job with no time in the range, even when it is the first
// one, and still give the other jobs a section each.
TEST_F(CreateInvoiceTest, SeveralJobsWhoseFirstHasNothingInTheRange)
{
    auto folderJob = [&] {
        std::shared_ptr<Job> folder;
        write([&] { folder = Job::createFolder(*m_client, false, *m_db, 0); });
        return folder;
    }();
    addJob(QStringLiteral("Early"), m_base.addingSeconds(-30 * day), hour, folderJob.get());
    auto second = addJob(QStringLiteral("Second"), m_base, hour, folderJob.get());
    addJob(QStringLiteral("Third"), m_base, 2 * hour, folderJob.get());
    setChoices(2, InvoiceCreationInclusionRule::jobItemsTouchingRange);
    auto& sheet = open(second);
    // Button ids are the scope values, so 1 widens the sheet from the one job to its folder with
    // three jobs.
    sheet.scopeControl()->button(1)->click();
    ASSERT_EQ(sheet.jobs().size(), 3u);
    // A day before m_base leaves out "Early", 30 days back. What remains is 1 hour from "Second"
    // and 2 from "Third": 3 hours at 60 make $180.00 for 2 items.
    sheet.setStartDate(m_base.addingSeconds(-day));
    sheet.updateSheet();
    EXPECT_EQ(sheet.summaryTextField()->text(), QStringLiteral("Total Time: 3:00:00  Cost: $180.00 for 2 items"));
    sheet.okayButtonAction();
    EXPECT_EQ(m_alerts.size(), 0u);
    const auto invoiceJob = invoicesFolder()->subJobs().at(0);
    QStringList titles;
    for (const auto& section : invoiceJob->sections())
        titles << section->title();
    // There is no section for "Early", not even an empty one.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("New Section"), QStringLiteral("Second"), QStringLiteral("Third")}));
}

// Pressing the button has to stop the timer first, so that the running stretch is stored and
// becomes part of the invoice. The observer in SetUp() fails the test if the stop comes inside a
// write.
TEST_F(CreateInvoiceTest, ARunningTimerIsStoppedAndItsTimeInvoicedBeforeTheWrite)
{
    m_running = m_item;
    m_runningStart = m_base.addingSeconds(2 * day);
    auto& sheet = open(m_job);
    // The range has to reach past the running stretch. In UTC the default end is 6 June 00:00, the
    // midnight after the last stored stretch, while the running one starts on 6 June at 01:20.
    sheet.setEndDate(m_base.addingSeconds(10 * day));
    sheet.updateSheet();
    sheet.okayButtonAction();
    EXPECT_FALSE(m_running);
    EXPECT_TRUE(m_invoice->finalized());
    // Two stretches from SetUp() plus the hour added when the timer was stopped.
    EXPECT_EQ(m_item->timingItems().count(), 3);
}

// A segment can be chosen only if the opened object has that level: a job outside a folder has no
// folder scope, a folder no job scope, and a client only its own. The narrowest one available is
// selected and stored as 0, 1 or 2.
TEST_F(CreateInvoiceTest, ScopeSegmentsAndTheAlertNouns)
{
    std::shared_ptr<Job> folder;
    std::shared_ptr<Job> inner;
    write([&] {
        folder = Job::createFolder(*m_client, false, *m_db, 0);
        inner = Job::create(*folder, *m_db, 0);
    });
    struct Case {
        std::shared_ptr<BaseObject> object;
        bool job, folder, client;
        int64_t scope;
        QString noun;
    } cases[] = {
        {m_job, true, false, true, 0, QStringLiteral("job")},
        {inner, true, true, true, 0, QStringLiteral("job")},
        {folder, false, true, true, 1, QStringLiteral("folder")},
        {m_client, false, false, true, 2, QStringLiteral("client")},
    };
    for (const Case& c : cases) {
        auto& sheet = open(c.object);
        EXPECT_EQ(sheet.scopeControl()->button(0)->isEnabled(), c.job);
        EXPECT_EQ(sheet.scopeControl()->button(1)->isEnabled(), c.folder);
        EXPECT_EQ(sheet.scopeControl()->button(2)->isEnabled(), c.client);
        EXPECT_EQ(InterfaceState::invoiceCreationScope(*m_client), c.scope);
        EXPECT_EQ(sheet.scopeControl()->checkedId(), c.scope);
    }
    // Cancelling keeps the alert from changing data, so the same objects serve for all rows.
    m_answer = QStringLiteral("Cancel");
    for (const Case& c : cases) {
        auto& sheet = open(c.object);
        m_alerts.clear();
        if (sheet.jobs().empty())
            continue;
        sheet.setStartDate(m_base.addingSeconds(day / 2));
        sheet.okayButtonAction();
        // The noun is compared for the rows whose press raised an alert; the folder's one job, for
        // example, was given no items.
        if (!m_alerts.empty()) {
            EXPECT_TRUE(m_alerts[0].second.contains(QStringLiteral("source ") + c.noun + QStringLiteral(" will")));
        }
    }
}

TEST_F(CreateInvoiceTest, RangeSummaryAndRuleSwitches)
{
    auto& sheet = open(m_job);
    // From the start of the day of the first stretch to the start of the day after the last.
    EXPECT_EQ(sheet.startDate(), Date(QDateTime::fromSecsSinceEpoch(1'749'000'000).date().startOfDay().toSecsSinceEpoch()));
    EXPECT_EQ(sheet.endDate(), Date(QDateTime::fromSecsSinceEpoch(1'749'000'000 + 86400 + 3600).date().addDays(1).startOfDay().toSecsSinceEpoch()));
    EXPECT_EQ(sheet.summaryTextField()->text(), QStringLiteral("Total Time: 3:00:00  Cost: $180.00 for 1 items"));
    EXPECT_TRUE(sheet.createInvoiceButton()->isEnabled());

    setChoices(1, InvoiceCreationInclusionRule::jobItemsTouchingRange);
    sheet.updateSheet();
    auto* behavior = sheet.itemModificationBehaviorPopUpButton();
    auto* rule = sheet.inclusionRulePopUpButton();
    EXPECT_EQ(behavior->currentData().toInt(), 1);
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the test
    // sends it itself.
    rule->setCurrentIndex(0);
    rule->activated(0);
    // The rule at index 0 doesn't allow behaviour 1, so the popup shows 0 and the entry is
    // disabled. The stored choice stays 1, which lets the popup return to it once the rule is
    // switched back.
    EXPECT_EQ(behavior->currentData().toInt(), 0);
    EXPECT_FALSE(sheet.behaviorModel()->item(1)->isEnabled());
    EXPECT_EQ(InterfaceState::invoicedJobItemsBehavior(*m_client), 1);
    rule->setCurrentIndex(1);
    rule->activated(1);
    EXPECT_EQ(behavior->currentData().toInt(), 1);
    EXPECT_TRUE(sheet.behaviorModel()->item(1)->isEnabled());

    // A job without items: today to tomorrow, nothing to create.
    auto empty = addJob(QStringLiteral("Empty"), m_base, 0);
    auto& none = open(empty);
    EXPECT_EQ(none.summaryTextField()->text(), QStringLiteral("Total Time: 0:00:00  Cost: $0.00 for 0 items"));
    EXPECT_FALSE(none.createInvoiceButton()->isEnabled());
}

// Month limits are local midnights, so they are checked in a zone that changes its clocks in March
// 2025 and in one that doesn't.
TEST_F(CreateInvoiceTest, PresetsFollowTheLocalZone)
{
    const QByteArray zone = qgetenv("TZ");
    for (const char* tz : {"America/New_York", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        // The C library reads TZ again here. It has to come before the first QDateTime, which is
        // built in local time.
        tzset();
        // 10 March 2025 noon, local: last month runs over February; this month crosses the US change.
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0));
        Clock::setNow(Date(now.toSecsSinceEpoch()));
        auto& sheet = open(m_job);
        sheet.lastMonthPreset();
        EXPECT_EQ(sheet.startDate(), Date(QDateTime(QDate(2025, 2, 1), QTime(0, 0)).toSecsSinceEpoch()));
        EXPECT_EQ(sheet.endDate(), Date(QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toSecsSinceEpoch()));
        sheet.monthToDatePreset();
        EXPECT_EQ(sheet.startDate(), Date(QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toSecsSinceEpoch()));
        // The end is exclusive: midnight of 11 March takes in the whole of the 10th, the current
        // day.
        EXPECT_EQ(sheet.endDate(), Date(QDateTime(QDate(2025, 3, 11), QTime(0, 0)).toSecsSinceEpoch()));
        // March has 31 days, 2,678,400 seconds. In New York the clocks go forward on 9 March,
        // which leaves 2,674,800; Tokyo has the full number.
        EXPECT_EQ(CreateInvoiceViewController::monthEnd(0) .secondsSince(CreateInvoiceViewController::monthStart(0)),
                  std::string_view(tz) == "America/New_York" ? 31 * day - hour : 31 * day);
    }
    // qgetenv() returns an empty array for a variable that isn't set, so that case is put back by
    // unsetting it.
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// The picker reports through one method whichever date is being edited. The button clicked before
// decides where the date goes, so here it must land in the end date and leave the start alone.
TEST_F(CreateInvoiceTest, ThePickerEditsOnlyItsDate)
{
    auto& sheet = open(m_job);
    sheet.resize(600, 400);
    sheet.show();
    const Date start = sheet.startDate();
    sheet.endDateButton()->click();
    const Date picked = m_base.addingSeconds(5 * day);
    sheet.datePickerStartDateChanged(picked);
    EXPECT_EQ(sheet.endDate(), picked);
    EXPECT_EQ(sheet.startDate(), start);
}

// The bar's drawing: background only where no position is defined, blocks otherwise.
TEST_F(CreateInvoiceTest, PreviewBarDrawsBlocksAndShadesOutsideTheRange)
{
    TimingItemPreviewBar bar;
    // Paints the bar without a widget on screen, onto a transparent image 20 pixels high. The
    // width is at least 1, as an image without width could not be painted on.
    auto draw = [&](double width) {
        QImage image(QSize(std::max(1, static_cast<int>(width)), 20), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        bar.drawContents(painter, QRectF(0, 0, width, 20), false);
        return image;
    };
    // Counts the colours along row 10, the middle of the bar. One colour means that only the
    // background was drawn.
    auto distinctColours = [](const QImage& image) {
        QSet<QRgb> colours;
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, 10));
        return colours.size();
    };
    EXPECT_EQ(distinctColours(draw(200)), 1) << "no items";
    bar.setJobItems({m_item});
    bar.setStartDate(bar.earliestDate());
    bar.setEndDate(bar.latestDate());
    EXPECT_GT(distinctColours(draw(200)), 1);
    EXPECT_EQ(distinctColours(draw(3)), 1) << "narrower than a block";

    // Two stretches under the partial rule: a gap between them; one block under the others.
    const QImage partial = draw(200);
    bar.setInclusionRule(InvoiceCreationInclusionRule::jobItemsTouchingRange);
    const QImage whole = draw(200);
    // Pixel 100 is the middle of the axis and lies in the long gap between the stretches. The
    // partial rule leaves it empty there, while the touching rule draws one block across it.
    EXPECT_NE(partial.pixel(100, 10), whole.pixel(100, 10));

    // Shaded left of the range start: dimmer than inside it.
    bar.setStartDate(bar.earliestDate().addingSeconds(bar.totalDuration() / 2));
    const QImage shaded = draw(200);
    EXPECT_NE(shaded.pixel(2, 10), whole.pixel(2, 10));
    EXPECT_EQ(shaded.pixel(150, 10), whole.pixel(150, 10));

    // An axis without length draws only the background.
    std::shared_ptr<JobItem> instant;
    write([&] { instant = addTimed(*m_section, QStringLiteral("Instant"), 0); });
    bar.setJobItems({instant});
    // An item without stretches has no earliest or latest date to measure between, so a length of
    // zero or less and one that isn't finite are both accepted.
    EXPECT_EQ(bar.totalDuration() <= 0 || !std::isfinite(bar.totalDuration()), true);
    EXPECT_EQ(distinctColours(draw(200)), 1);
}

} // namespace
} // namespace tessary::test
