#include "AccountTreeFlowTest.h"
#include "model/RangeTotals.h"
#include "model/TrashPurge.h"
#include <algorithm>
#include <functional>
#include <iterator>

namespace tessary {
// Readable failures: gtest would print the bytes.
inline void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toStdString();
}
} // namespace tessary

namespace tessary::test {
namespace {

constexpr double day = 24 * 60 * 60;

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "\n  " + line;
    return text;
}

std::set<QString> common(const std::set<QString>& a, const std::set<QString>& b)
{
    std::set<QString> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.begin()));
    return both;
}

std::vector<QString> idsOf(const auto& list)
{
    std::vector<QString> ids;
    for (const auto& object : list)
        ids.push_back(object->id());
    return ids;
}

// The jobs of a client, depth first: active list, then archive.
std::vector<std::shared_ptr<Job>> flatJobs(const Client& client)
{
    std::vector<std::shared_ptr<Job>> jobs;
    std::function<void(const std::shared_ptr<Job>&)> walk = [&](const std::shared_ptr<Job>& job) {
        jobs.push_back(job);
        for (const auto& sub : job->subJobs())
            walk(sub);
    };
    for (const auto& job : client.jobs())
        walk(job);
    for (const auto& job : client.archivedJobs())
        walk(job);
    return jobs;
}

// What a user sees of a client's jobs, without ids: titles, flags, rates, invoices, items and time.
std::vector<std::string> shapeOf(const Client& client)
{
    std::vector<std::string> lines;
    auto text = [](const QString& value) { return value.toStdString(); };
    auto number = [](double value) { return hexText(value); };
    for (const auto& job : flatJobs(client)) {
        const auto folder = job->parentJobFolder();
        lines.push_back("job " + text(job->title()) + " in " + (folder ? text(folder->title()) : "client") + " folder "
                        + std::to_string(job->isJobFolder()) + " locked " + std::to_string(job->locked()) + " rate "
                        + job->hourlyRate().toStdString() + " archived " + std::to_string(job->isArchived()));
        if (const auto invoice = job->invoice())
            lines.push_back("  invoice " + text(invoice->name()) + " " + text(invoice->invoiceNumber()) + " finalized "
                            + std::to_string(invoice->finalized()) + " template "
                            + (invoice->invoiceTemplate() ? text(invoice->invoiceTemplate()->id()) : "none"));
        for (const auto& section : job->sections()) {
            lines.push_back("  section " + text(section->title()));
            for (const auto& item : section->jobItems()) {
                lines.push_back("    item " + text(item->title()) + " type " + std::to_string(static_cast<int>(
                                    item->taskType().value_or(JobItemTaskType::timed)))
                                + " rate " + item->effectiveHourlyRate().toStdString() + " cost "
                                + item->cost(std::nullopt, std::nullopt).toStdString() + " from "
                                + number(item->startDate().secondsSince1970()) + " to "
                                + number(item->endDate().secondsSince1970()) + " for " + number(item->duration()));
                for (const auto& timing : item->timingItems())
                    lines.push_back("      timing " + number(timing->startDate().secondsSince1970()) + " "
                                    + number(timing->endDate().secondsSince1970()) + " " + number(timing->duration())
                                    + (timing->isTimingAdjustment() ? " adjustment " : " stretch ")
                                    + text(timing->note()));
            }
        }
    }
    return lines;
}

struct JobTotals {
    std::string subtotal, total;
    double duration = 0;
    bool operator==(const JobTotals&) const = default;
};

void PrintTo(const JobTotals& totals, std::ostream* out)
{
    *out << totals.subtotal << " / " << totals.total << " / " << totals.duration << " s";
}

JobTotals totalsOf(const Job& job)
{
    return {job.subtotal().toStdString(), job.total().toStdString(), job.roundedDuration()};
}

std::map<QString, JobTotals> totalsOfEveryJob(db::Database& database)
{
    std::map<QString, JobTotals> totals;
    for (const auto& job : database.objects<Job>().toVector())
        totals[job->id()] = totalsOf(*job);
    return totals;
}

// The picture files of every image record that has one, by record id.
std::map<QString, QByteArray> pictureFiles(db::Database& database)
{
    std::map<QString, QByteArray> files;
    for (const auto& image : database.objects<StoredImage>().toVector()) {
        const QString path = image->fileURL();
        if (!path.isEmpty() && QFile::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files[image->id()] = file.readAll();
        }
    }
    return files;
}

// ----- persistence

TEST_F(AccountTreeFlowTest, ReopeningTheDatabaseGivesBackEveryFieldExactly)
{
    const Tree t = buildTree();
    // A trashed object keeps its trash date and index across the reopening, and still expires.
    write([&] { t.discount->moveToTrash(); });
    const QString discountID = t.discount->id();
    ASSERT_EQ(t.invoiceJob->invoice()->invoiceNumber(), "2025-0042");
    ASSERT_EQ(t.acme->nextInvoiceNumber(), "0043");
    ASSERT_EQ(globalCounter(), "0002");

    const Snapshot before = snapshot();
    const auto totalsBefore = totalsOfEveryJob(*m_db);
    const auto filesBefore = pictureFiles(*m_db);
    const auto dictionary = t.custom->templateDictionary();
    const auto tokens = t.acme->invoiceNumberFormat()->formatTokens();
    const QString accountID = t.account->id();
    const QString builtInID = t.builtIn->id();
    // Two profile pictures and logos, four client pictures, the template's picture element.
    ASSERT_EQ(filesBefore.size(), 9u);
    ASSERT_GT(countOf<JobTimingItem>(), 8);
    ASSERT_NE(t.website->subtotal(), Decimal());

    MainQueue::drain();
    db::Database::closeDefaultDatabase();
    m_db = &db::Database::defaultDatabase();

    const auto found = differences(before, snapshot());
    EXPECT_TRUE(found.empty()) << joined(found);
    EXPECT_EQ(totalsOfEveryJob(*m_db), totalsBefore);
    EXPECT_EQ(pictureFiles(*m_db), filesBefore);

    // The reopened tree works as it did: no templates rebuilt, the numbering goes on.
    const auto account = Account::objectWithID(accountID);
    ASSERT_TRUE(account);
    ASSERT_EQ(account->defaultInvoiceTemplates().count(), 1);
    EXPECT_EQ(account->defaultInvoiceTemplates().at(0)->id(), builtInID);
    const auto custom = account->invoiceTemplates().at(0);
    EXPECT_EQ(custom->templateDictionary(), dictionary);
    EXPECT_EQ(custom->paperSizeHeight(), 29.7f);
    const auto acme = account->profiles().at(0)->clients().at(0);
    EXPECT_EQ(acme->invoiceNumberFormat()->formatTokens(), tokens);
    EXPECT_EQ(acme->hourlyRate(), dec("80"));
    EXPECT_EQ(acme->defaultInvoiceTemplate(), custom);
    const auto monthly = acme->jobs().at(2)->subJobs().at(0);
    ASSERT_EQ(monthly->title(), "Monthly");
    EXPECT_EQ(monthly->invoice()->payments().at(0)->amount(), dec("50.00"));
    write([&] { monthly->invoice()->finalize(); });
    EXPECT_EQ(monthly->invoice()->invoiceNumber(), "2025-0043");
    EXPECT_EQ(acme->nextInvoiceNumber(), "0044");
    EXPECT_EQ(globalCounter(), "0003");

    ASSERT_TRUE(m_db->anyObject(discountID));
    EXPECT_FALSE(JobItem::objectWithID(discountID));
    Clock::advance(31 * day);
    purgeTrash(*m_db);
    EXPECT_FALSE(m_db->anyObject(discountID));
}

// ----- billing

// The client "Initrode" with two jobs, rounding off and rates in whole cents a second, so that
// every split of recorded time keeps its amounts exactly.
class AccountTreeFlowBilling : public AccountTreeFlowTest {
protected:
    struct Billing {
        std::shared_ptr<Profile> profile;
        std::shared_ptr<Client> client;
        std::shared_ptr<Job> design, support;
        std::shared_ptr<JobItemSection> reviews;
        std::shared_ptr<JobItem> layout, meeting;
    };

    static Date from() { return at(9, 0); }
    static Date to() { return at(17, 0); }

    Billing buildBilling()
    {
        Billing b;
        std::shared_ptr<Account> account;
        write([&] { account = Account::create(*m_db); });
        write([&] {
            b.profile = account->profiles().at(0);
            b.profile->setHourlyRate(dec("36"));
            b.profile->setMileageRate(dec("0.50"));
            b.profile->setTax1Used(true);
            b.profile->setTax1Rate(dec("10"));
            b.profile->setTax2Used(true);
            b.profile->setTax2isCumulative(true);
            b.profile->setTax2Rate(dec("5"));
            setTokens(*b.profile->invoiceNumberFormat());
            b.client = Client::create(b.profile, *m_db, 1, true);
            b.client->setName(QStringLiteral("Initrode"));
            b.client->setNextInvoiceNumber(QStringLiteral("0042"));
            b.client->setInvoiceDueDateValue(14);
            b.client->setInvoiceDueDateUnit(InvoiceDueDateUnit::days);

            b.design = b.client->jobs().at(0);
            b.design->setTitle(QStringLiteral("Design"));
            auto section = b.design->sections().at(0);
            b.layout = section->jobItems().at(0);
            b.layout->setTitle(QStringLiteral("Layout"));
            addStretch(*b.layout, at(8, 0), 7200);
            addStretch(*b.layout, at(11, 0), 3600);
            addAdjustment(*b.layout, at(11, 30), -600);
            b.meeting = addItem(*section, QStringLiteral("Meeting"));
            auto travel = addItem(*section, QStringLiteral("Travel"));
            travel->setTaskType(JobItemTaskType::mileage);
            travel->setMileageDistance(42.5);
            travel->setEndDate(at(12, 0));
            addPricedItem(*section, QStringLiteral("Prints"), JobItemTaskType::quantity, "12.50", at(12, 0, 0, -1))
                ->setQuantity(3);
            addPricedItem(*section, QStringLiteral("Licence"), JobItemTaskType::fixedCost, "99.00", at(12, 0));
            addPricedItem(*section, QStringLiteral("Discount"), JobItemTaskType::fixedDeduction, "10.00", at(12, 0));

            b.support = Job::create(*b.client, false, *m_db, 1);
            b.support->setTitle(QStringLiteral("Support"));
            b.support->setHourlyRate(dec("72"));
            auto hotlines = b.support->sections().at(0);
            auto hotline = hotlines->jobItems().at(0);
            hotline->setTitle(QStringLiteral("Hotline"));
            addStretch(*hotline, at(16, 0), 7200);
            addStretch(*addItem(*hotlines, QStringLiteral("Old")), at(10, 0, 0, -1), 3600);
            b.reviews = JobItemSection::create(*b.support, *m_db, 1);
            b.reviews->setTitle(QStringLiteral("Reviews"));
            addStretch(*addItem(*b.reviews, QStringLiteral("Review")), at(13, 0), 1800);
            // Changed after the jobs were made, so the jobs' own rates differ from the client's.
            b.client->setHourlyRate(dec("40"));
        });
        return b;
    }

    // The timer on the meeting, kept as the timer button and the job-items outline keep it:
    // started at 14:00, a tick a second, the duration stored at the whole minute, stopped at 75 s.
    void recordMeeting(const Billing& b, const std::function<void(int elapsed)>& atTick = {})
    {
        Clock::setNow(at(14, 0));
        std::shared_ptr<JobTimingItem> running;
        write([&] {
            running = JobTimingItem::create(*b.meeting, b.meeting->timingItems().count(), *m_db);
            running->setStartDate(Clock::now());
        });
        TimerInfo::shared().setCurrentTimingItemID(running->id());
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
        for (int elapsed = 1; elapsed <= 75; ++elapsed) {
            Clock::advance(1);
            TimerInfo::shared().setCurrentTimeSecondsOffset(elapsed % 60);
            if (elapsed % 60 == 0)
                write([&] { running->setDuration(elapsed); });
            if (atTick)
                atTick(elapsed);
        }
        write([&] { running->setDuration(75); });
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
    }
};

TEST_F(AccountTreeFlowBilling, ARunningTimerCountsUpOnceInItsJobAndClientOnly)
{
    const Billing b = buildBilling();
    const Decimal designBefore = b.design->subtotal();
    const Decimal supportBefore = b.support->subtotal();
    const double designSeconds = b.design->roundedDuration();
    const auto section = b.meeting->section();
    const Decimal sectionBefore = section->total(std::nullopt);
    ASSERT_EQ(designBefore, dec("249.75"));

    Decimal totalWithTaxes = b.design->total();
    recordMeeting(b, [&](int elapsed) {
        const TimerInfo& timer = TimerInfo::shared();
        const double running = timer.runningSeconds(b.design);
        ASSERT_EQ(running, elapsed % 60) << elapsed;
        EXPECT_EQ(timer.runningSeconds(b.client), running);
        EXPECT_EQ(timer.runningSeconds(b.meeting), running);
        EXPECT_EQ(timer.runningSeconds(b.layout), 0);
        EXPECT_EQ(timer.runningSeconds(b.support), 0);
        EXPECT_EQ(timer.runningSeconds(b.profile), 0);
        // One cent a second, counted once although the job has other timed items.
        const Decimal counted = Decimal(elapsed) * dec("0.01");
        EXPECT_EQ(b.design->subtotal(running), designBefore + counted) << elapsed;
        EXPECT_EQ(section->total(running), sectionBefore + counted) << elapsed;
        EXPECT_EQ(b.design->roundedDuration() + running, designSeconds + elapsed) << elapsed;
        EXPECT_EQ(b.meeting->cost(running, std::nullopt), counted) << elapsed;
        EXPECT_EQ(b.layout->cost(running, std::nullopt), dec("102.00")) << elapsed;
        EXPECT_EQ(b.support->subtotal(timer.runningSeconds(b.support)), supportBefore) << elapsed;
        // The total with taxes moves only when the stretch is stored, at the whole minute.
        if (elapsed % 60 != 0) {
            EXPECT_EQ(b.design->total(), totalWithTaxes) << elapsed;
        }
        totalWithTaxes = b.design->total();
    });
    EXPECT_EQ(b.design->subtotal(), designBefore + dec("0.75"));
    EXPECT_EQ(b.meeting->duration(), 75);
    EXPECT_EQ(b.meeting->startDate(), at(14, 0));
    EXPECT_EQ(b.meeting->endDate(), at(14, 1, 15));
}

using Rule = InvoiceCreationInclusionRule;
using Behavior = InvoicedJobItemsBehavior;

// What each rule and behaviour leaves of the sources (09:00-17:00): the titles left in the
// design section, the support section and the reviews section, and how many items the invoice gets.
struct Billed {
    Rule rule;
    Behavior behavior;
    const char* design;
    const char* support;
    const char* reviews;
    int invoicedItems;
};

void PrintTo(const Billed& billed, std::ostream* out)
{
    *out << "rule " << static_cast<int>(billed.rule) << ", behaviour " << static_cast<int>(billed.behavior);
}

const char* const allDesign = "Layout Meeting Travel Prints Licence Discount";

const Billed billings[] = {
    {Rule::partialTimingItems, Behavior::deleteInvoicedJobItems, "Layout Prints", "Hotline Old", "", 7},
    {Rule::partialTimingItems, Behavior::deleteInvoicedTimingItems, allDesign, "Hotline Old", "Review", 7},
    {Rule::partialTimingItems, Behavior::keepInvoicedJobItems, allDesign, "Hotline Old", "Review", 7},
    {Rule::jobItemsTouchingRange, Behavior::deleteInvoicedJobItems, "Prints", "Old", "", 7},
    {Rule::jobItemsTouchingRange, Behavior::deleteInvoicedTimingItems, allDesign, "Hotline Old", "Review", 7},
    {Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems, allDesign, "Hotline Old", "Review", 7},
    {Rule::jobItemsEntirelyWithinRange, Behavior::deleteInvoicedJobItems, "Layout Prints", "Hotline Old", "", 5},
    {Rule::jobItemsEntirelyWithinRange, Behavior::deleteInvoicedTimingItems, allDesign, "Hotline Old", "Review", 5},
    {Rule::jobItemsEntirelyWithinRange, Behavior::keepInvoicedJobItems, allDesign, "Hotline Old", "Review", 5},
};

class AccountTreeFlowBillingRules : public AccountTreeFlowBilling, public ::testing::WithParamInterface<Billed> {};

std::string titlesOf(const JobItemSection& section)
{
    QStringList titles;
    for (const auto& item : section.jobItems())
        titles << item->title();
    return titles.join(u' ').toStdString();
}

TEST_P(AccountTreeFlowBillingRules, AFinalizedInvoiceJobTakesWhatTheSourcesLose)
{
    const Billed billed = GetParam();
    const Billing b = buildBilling();
    recordMeeting(b);
    Clock::setNow(at(18, 30));

    // What the create-invoice sheet shows before it builds.
    RangeTotals summary = totals(*b.design, from(), to(), billed.rule);
    summary += totals(*b.support, from(), to(), billed.rule);
    const Decimal originalAmount = b.design->subtotal() + b.support->subtotal();
    const double originalSeconds = b.design->roundedDuration() + b.support->roundedDuration();
    Ownership sources;
    sources.addJob(*b.design);
    sources.addJob(*b.support);
    const Snapshot sourcesBefore = restrictedTo(snapshot(), sources.ids);

    std::shared_ptr<Job> folder;
    std::shared_ptr<Job> invoiceJob;
    write([&] {
        folder = Job::createFolder(*b.client, false, *m_db, b.client->jobs().count());
        folder->setTitle(QStringLiteral("Invoices"));
        b.client->setDefaultInvoiceFolder(folder);
        InvoiceBuilder builder(from(), to(), billed.rule, billed.behavior, *m_db);
        invoiceJob = builder.makeInvoiceJob(*b.design, *folder, folder->subJobs().count());
        ASSERT_TRUE(invoiceJob);
        for (const auto& section : b.support->sections().toVector())
            builder.makeInvoiceCopy(*section, *invoiceJob, invoiceJob->sections().count());
        invoiceJob->invoice()->finalize();
        invoiceJob->setTitle(invoiceJob->invoice()->invoiceNumber());
    });
    ASSERT_TRUE(invoiceJob);

    // Numbered from the client's format; the counters moved once.
    const auto invoice = invoiceJob->invoice();
    EXPECT_TRUE(invoice->finalized());
    EXPECT_EQ(invoice->invoiceNumber(), "2025-0042");
    EXPECT_EQ(invoice->name(), "2025-0042");
    EXPECT_EQ(invoice->invoiceDate(), at(18, 30));
    EXPECT_EQ(invoice->dueDate(), at(18, 30, 0, 14));
    EXPECT_EQ(b.client->nextInvoiceNumber(), "0043");
    EXPECT_EQ(b.profile->nextInvoiceNumber(), "0001");
    EXPECT_EQ(globalCounter(), "0002");
    EXPECT_TRUE(invoiceJob->locked());
    EXPECT_FALSE(invoiceJob->isEditable());
    EXPECT_FALSE(invoiceJob->isModifiable());
    EXPECT_EQ(invoiceJob->parentJobFolder(), folder);
    EXPECT_EQ(folder->subJobs().last(), invoiceJob);
    EXPECT_EQ(invoiceJob->client(), b.client);
    EXPECT_EQ(Job::objectWithID(invoiceJob->id()), invoiceJob);
    EXPECT_EQ(Invoice::objectWithID(invoice->id()), invoice);
    EXPECT_EQ(invoiceJob->hourlyRate(), dec("36")) << "the source job's rate, not the client's";

    int invoiced = 0;
    for (const auto& item : invoiceJob->includedJobItems()) {
        ++invoiced;
        const bool fromSupport = item->title() == "Hotline" || item->title() == "Review";
        EXPECT_EQ(item->effectiveHourlyRate(), fromSupport ? dec("72") : dec("36")) << item->title().toStdString();
    }
    EXPECT_EQ(invoiced, billed.invoicedItems);

    // The invoice holds what the summary promised; under the partial rule the summary leaves out
    // the items without timing items (travel 21.25, licence 99.00, discount -10.00).
    const Decimal untimed = dec("110.25");
    EXPECT_EQ(invoiceJob->roundedDuration(), summary.duration);
    EXPECT_EQ(invoiceJob->subtotal(), billed.rule == Rule::partialTimingItems ? summary.cost + untimed : summary.cost);

    // The sources changed as the behaviour says.
    EXPECT_EQ(titlesOf(*b.design->sections().at(0)), billed.design);
    EXPECT_EQ(titlesOf(*b.support->sections().at(0)), billed.support);
    EXPECT_EQ(titlesOf(*b.reviews), billed.reviews);
    const Decimal amounts = invoiceJob->subtotal() + b.design->subtotal() + b.support->subtotal();
    const double seconds = invoiceJob->roundedDuration() + b.design->roundedDuration() + b.support->roundedDuration();
    switch (billed.behavior) {
    case Behavior::deleteInvoicedJobItems:
        EXPECT_EQ(amounts, originalAmount);
        EXPECT_EQ(seconds, originalSeconds);
        break;
    case Behavior::deleteInvoicedTimingItems:
        // Time moves to the invoice; the untimed items stay in the source and are billed too.
        EXPECT_EQ(amounts, originalAmount + untimed);
        EXPECT_EQ(seconds, originalSeconds);
        break;
    case Behavior::keepInvoicedJobItems: {
        const auto found = differences(sourcesBefore, restrictedTo(snapshot(), sources.ids));
        EXPECT_TRUE(found.empty()) << joined(found);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(AccountTreeFlow, AccountTreeFlowBillingRules, ::testing::ValuesIn(billings));

// ----- trash

TEST_F(AccountTreeFlowTest, ThePurgeTakesExactlyTheUnrestoredObjectsWithWhatTheyOwn)
{
    const Tree t = buildTree();
    const auto items = idsOf(t.design->jobItems());
    const auto sections = idsOf(t.website->sections());
    const auto jobs = idsOf(t.acme->jobs());
    const auto clients = idsOf(t.studio->clients());
    const auto profiles = idsOf(t.account->profiles());

    // One deletion per write, as the views make them.
    write([&] { t.prints->moveToTrash(); });
    write([&] { t.expenses->moveToTrash(); });
    write([&] { t.retainers->moveToTrash(); });
    write([&] { t.globex->moveToTrash(); });
    write([&] { t.umbrella->moveToTrash(); });
    EXPECT_EQ(t.prints->trashedIndex(), 3);
    EXPECT_EQ(t.expenses->trashedIndex(), 1);
    EXPECT_EQ(t.retainers->trashedIndex(), 2);
    EXPECT_EQ(t.globex->trashedIndex(), 1);
    EXPECT_EQ(t.umbrella->trashedIndex(), 1);
    EXPECT_FALSE(JobItem::objectWithID(t.prints->id()));
    EXPECT_FALSE(JobItemSection::objectWithID(t.expenses->id()));
    EXPECT_FALSE(Job::objectWithID(t.retainers->id()));
    EXPECT_FALSE(Client::objectWithID(t.globex->id()));
    EXPECT_FALSE(Profile::objectWithID(t.umbrella->id()));
    // What a trashed object holds is not trashed itself.
    EXPECT_EQ(Job::objectWithID(t.monthly->id()), t.monthly);
    EXPECT_TRUE(t.monthly->isInTrash());
    EXPECT_EQ(Invoice::objectWithID(t.monthly->invoice()->id()), t.monthly->invoice());
    EXPECT_EQ(Client::objectWithID(t.umbrellaClient->id()), t.umbrellaClient);

    // Undo in reverse order: the client, then the section.
    write([&] { EXPECT_TRUE(t.globex->restoreFromTrash()); });
    write([&] { EXPECT_TRUE(t.expenses->restoreFromTrash()); });
    EXPECT_EQ(idsOf(t.studio->clients()), clients);
    EXPECT_EQ(idsOf(t.website->sections()), sections);
    EXPECT_EQ(Client::objectWithID(t.globex->id()), t.globex);
    EXPECT_EQ(JobItemSection::objectWithID(t.expenses->id()), t.expenses);

    Clock::advance(31 * day);
    // Trashed on its own just now, inside the trashed profile: it waits for its own expiry.
    write([&] { t.umbrellaStretch->moveToTrash(); });

    Ownership gone;
    gone.addProfile(*t.umbrella);
    gone.addJob(*t.retainers);
    gone.addItem(*t.prints);
    ASSERT_FALSE(gone.ids.count(t.umbrellaStretch->id()));
    const std::vector<std::shared_ptr<StoredImage>> goneImages = {t.umbrella->profileImage(), t.umbrella->logoImage(),
        t.umbrellaClient->clientImage(), t.umbrellaArchived->clientImage()};
    for (const auto& image : goneImages)
        ASSERT_TRUE(hasFile(image));
    std::vector<QString> gonePaths, goneImageIDs;
    for (const auto& image : goneImages) {
        gonePaths.push_back(image->fileURL());
        goneImageIDs.push_back(image->id());
    }
    const QString monthlyInvoiceID = t.monthly->invoice()->id();

    Snapshot expected = snapshot();
    for (const QString& id : gone.ids)
        expected.erase(id);
    // Survivors that referred to what goes: their references become none.
    expected[t.umbrellaStretch->id()]["jobItem"] = "none";
    expected[t.deposit->id()]["invoice"] = "none";
    const auto filesBefore = pictureFiles(*m_db);

    purgeTrash(*m_db);

    const auto found = differences(expected, snapshot());
    EXPECT_TRUE(found.empty()) << joined(found);
    for (const QString& path : gonePaths)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    auto filesLeft = filesBefore;
    for (const QString& id : goneImageIDs)
        filesLeft.erase(id);
    EXPECT_EQ(pictureFiles(*m_db), filesLeft);
    for (const QString& id : gone.ids)
        EXPECT_FALSE(m_db->anyObject(id)) << id.toStdString();
    EXPECT_TRUE(t.umbrella->isInvalidated());
    EXPECT_TRUE(t.monthly->isInvalidated());
    EXPECT_FALSE(Profile::objectWithID(t.umbrella->id()));
    EXPECT_FALSE(Client::objectWithID(t.umbrellaClient->id()));
    EXPECT_FALSE(Job::objectWithID(t.audit->id()));
    EXPECT_FALSE(Invoice::objectWithID(monthlyInvoiceID));
    EXPECT_EQ(idsOf(t.account->profiles()), (std::vector<QString>{profiles[0], profiles[2]}));
    EXPECT_EQ(idsOf(t.acme->jobs()), (std::vector<QString>{jobs[0], jobs[1], jobs[3]}));
    auto itemsLeft = items;
    itemsLeft.erase(itemsLeft.begin() + 3);
    EXPECT_EQ(idsOf(t.design->jobItems()), itemsLeft);
    EXPECT_TRUE(t.acme->payments().contains(t.deposit));

    // The orphaned timing item stays trashed, cannot go back, and goes at its own expiry.
    EXPECT_TRUE(m_db->anyObject(t.umbrellaStretch->id()));
    EXPECT_FALSE(JobTimingItem::objectWithID(t.umbrellaStretch->id()));
    write([&] { EXPECT_FALSE(t.umbrellaStretch->restoreFromTrash()); });
    expected.erase(t.umbrellaStretch->id());
    Clock::advance(31 * day);
    purgeTrash(*m_db);
    const auto second = differences(expected, snapshot());
    EXPECT_TRUE(second.empty()) << joined(second);
}

// ----- copies

TEST_F(AccountTreeFlowTest, ADuplicatedClientIsAnIndependentCopyWithEqualTotals)
{
    const Tree t = buildTree();
    Ownership source;
    source.addClient(*t.acme);
    const Snapshot sourceBefore = restrictedTo(snapshot(), source.ids);
    const size_t objectsBefore = snapshot().size();
    const QByteArray pictureBefore = fileBytes(t.acme->clientImage()->fileURL());

    std::shared_ptr<Client> copy;
    write([&] {
        copy = Client::create(t.studio, *m_db, t.studio->clients().indexOf(t.acme) + 1, false);
        t.acme->duplicate(*copy, *m_db);
        copy->setName(copy->name() + QStringLiteral(" Copy"));
    });

    Ownership copied;
    copied.addClient(*copy);
    EXPECT_TRUE(common(source.ids, copied.ids).empty());
    EXPECT_EQ(copied.ids.size(), source.ids.size());
    EXPECT_EQ(snapshot().size(), objectsBefore + copied.ids.size()) << "records left without an owner";
    EXPECT_EQ(shapeOf(*copy), shapeOf(*t.acme));
    const auto sourceJobs = flatJobs(*t.acme);
    const auto copiedJobs = flatJobs(*copy);
    ASSERT_EQ(copiedJobs.size(), sourceJobs.size());
    for (size_t i = 0; i < sourceJobs.size(); ++i)
        EXPECT_EQ(totalsOf(*copiedJobs[i]), totalsOf(*sourceJobs[i])) << sourceJobs[i]->title().toStdString();
    EXPECT_NE(totalsOf(*copiedJobs[0]).subtotal, "0");
    EXPECT_EQ(copy->name(), "Acme Copy");
    EXPECT_EQ(copy->address(), t.acme->address());
    EXPECT_EQ(copy->nextInvoiceNumber(), "0001");
    EXPECT_EQ(copy->invoiceDueDateValue(), 14);
    EXPECT_EQ(copy->invoiceNumberFormat()->formatTokens(), t.acme->invoiceNumberFormat()->formatTokens());
    EXPECT_EQ(copy->defaultInvoiceFolder()->title(), "Invoices");
    EXPECT_TRUE(copied.ids.count(copy->defaultInvoiceFolder()->id()));
    EXPECT_EQ(fileBytes(copy->clientImage()->fileURL()), pictureBefore);
    EXPECT_NE(copy->clientImage()->fileURL(), t.acme->clientImage()->fileURL());
    {
        const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
        EXPECT_TRUE(found.empty()) << "duplicating changed the source" << joined(found);
    }

    // Changing the copy at every depth leaves the source alone.
    write([&] {
        const auto website = copiedJobs[0];
        website->setTitle(QStringLiteral("Shop"));
        website->setHourlyRate(dec("1"));
        const auto design = website->sections().at(0);
        design->setTitle(QStringLiteral("Draft"));
        const auto coding = design->jobItems().at(0);
        coding->timingItems().at(0)->setDuration(60);
        coding->setFixedCost(dec("5"));
        design->jobItems().at(1)->moveToTrash();
        website->invoice()->setPoNumber(QStringLiteral("PO-9"));
        copy->defaultInvoiceFolder()->subJobs().at(0)->invoice()->setInvoiceNumber(QStringLiteral("X"));
        copy->invoiceNumberFormat()->setFormatTokens({});
        copy->clientImage()->setImage(picture(10, 10, Qt::black), false);
        for (const auto& job : copy->archivedJobs().toVector())
            job->deleteFromDatabase(*m_db);
        copiedJobs[2]->moveToTrash();
    });
    const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
    EXPECT_TRUE(found.empty()) << "changing the copy changed the source" << joined(found);
    EXPECT_EQ(fileBytes(t.acme->clientImage()->fileURL()), pictureBefore);
}

TEST_F(AccountTreeFlowTest, AJobCopiedToAnotherClientAdoptsItsSettingsLikeAMovedJob)
{
    const Tree t = buildTree();
    write([&] {
        t.globex->setHourlyRate(dec("95"));
        t.globex->setMileageRate(dec("0.45"));
        t.globex->setRoundMinutes(6);
        t.globex->setRoundMethod(RoundMethod::nearest);
        t.globex->setDefaultInvoiceTemplate(t.builtIn);
    });
    ASSERT_EQ(t.website->invoice()->invoiceTemplate(), t.custom);
    Ownership source;
    source.addJob(*t.website);
    const Snapshot sourceBefore = restrictedTo(snapshot(), source.ids);
    const JobTotals sourceTotals = totalsOf(*t.website);

    std::shared_ptr<Job> copy;
    write([&] { copy = t.website->copy(*t.globex, nullptr, *m_db, t.globex->jobs().count()); });

    Ownership copied;
    copied.addJob(*copy);
    EXPECT_TRUE(common(source.ids, copied.ids).empty());
    EXPECT_EQ(t.globex->jobs().last(), copy);
    EXPECT_EQ(copy->client(), t.globex);
    EXPECT_EQ(copy->title(), "Website");
    EXPECT_EQ(copy->hourlyRate(), dec("95"));
    EXPECT_EQ(copy->mileageRate(), dec("0.45"));
    EXPECT_TRUE(copy->shouldRoundHours());
    EXPECT_EQ(copy->roundMinutes(), 6);
    EXPECT_EQ(copy->roundMethod(), RoundMethod::nearest);
    EXPECT_EQ(copy->invoice()->invoiceTemplate(), t.builtIn);
    const auto support = copy->sections().at(0)->jobItems().at(1);
    EXPECT_TRUE(support->usesCustomHourlyRate());
    EXPECT_EQ(support->effectiveHourlyRate(), dec("120"));
    // 7,469.5 s to the nearest 6 minutes is 7,560 s, 2.1 h at 95; 1,200.25 s is 1,080 s at 120;
    // 42.5 at 0.45 is 19.125, so the section sums to 381.125 and rounds to the even cent.
    EXPECT_EQ(copy->sections().at(0)->jobItems().at(0)->cost(std::nullopt, std::nullopt), dec("199.50"));
    EXPECT_EQ(support->cost(std::nullopt, std::nullopt), dec("36.00"));
    EXPECT_EQ(copy->subtotal(), dec("420.62"));
    EXPECT_EQ(copy->total(), dec("513.44"));
    {
        const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
        EXPECT_TRUE(found.empty()) << joined(found);
    }
    EXPECT_EQ(totalsOf(*t.website), sourceTotals);

    std::shared_ptr<JobItemSection> trashedCopy;
    write([&] {
        copy->sections().at(0)->jobItems().at(0)->timingItems().at(0)->setDuration(1);
        copy->invoice()->setInvoiceTemplate(nullptr);
        trashedCopy = copy->sections().at(1);
        trashedCopy->moveToTrash();
    });
    {
        const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
        EXPECT_TRUE(found.empty()) << joined(found);
    }
    write([&] { copy->deleteFromDatabase(*m_db); });
    // The section trashed on its own is out of the job's list and waits for its own expiry.
    Ownership waiting;
    waiting.addSection(*trashedCopy);
    EXPECT_TRUE(trashedCopy->isTrashed());
    EXPECT_FALSE(trashedCopy->job());
    EXPECT_GT(copied.ids.size(), 10u);
    for (const QString& id : copied.ids)
        EXPECT_EQ(static_cast<bool>(m_db->anyObject(id)), waiting.ids.count(id) == 1) << id.toStdString();

    // Moving the source itself to the client, as the sidebar does, ends with the same job.
    write([&] {
        copy = t.website->copy(*t.globex, nullptr, *m_db, t.globex->jobs().count());
        const auto oldClient = t.website->client();
        t.website->removeFromParent();
        t.globex->jobs().append(t.website);
        t.website->setParentJobFolder(nullptr);
        t.website->adoptSettings(*oldClient, *t.globex);
    });
    EXPECT_EQ(totalsOf(*t.website), totalsOf(*copy));
    EXPECT_EQ(t.website->invoice()->invoiceTemplate(), t.builtIn);
    EXPECT_EQ(t.website->client(), t.globex);
}

TEST_F(AccountTreeFlowTest, ACopiedTemplateOwnsItsElementsAndPictures)
{
    const Tree t = buildTree();
    Ownership source;
    source.addTemplate(*t.custom);
    const Snapshot sourceBefore = restrictedTo(snapshot(), source.ids);
    const QByteArray pictureBefore = fileBytes(t.picture->image()->fileURL());
    ASSERT_FALSE(pictureBefore.isEmpty());
    const int elementsBefore = countOf<InvoiceTemplateElement>();
    const int imagesBefore = countOf<StoredImage>();

    std::shared_ptr<InvoiceTemplate> duplicate;
    write([&] {
        duplicate = InvoiceTemplate::createUserTemplate(*t.account, t.account->invoiceTemplates().count(), *m_db);
        t.custom->copy(*duplicate, *m_db);
        duplicate->setName(t.custom->name() + QStringLiteral(" Copy"));
    });

    Ownership copied;
    copied.addTemplate(*duplicate);
    EXPECT_TRUE(common(source.ids, copied.ids).empty());
    EXPECT_EQ(duplicate->templateDictionary(), t.custom->templateDictionary());
    EXPECT_EQ(duplicate->name(), "Default Copy Copy");
    EXPECT_TRUE(duplicate->isEditable());
    ASSERT_EQ(duplicate->elements().count(), t.custom->elements().count());
    EXPECT_EQ(duplicate->elements().last(), duplicate->jobItemsElement());
    // The target's own job-items element and pictures went, so nothing is left without an owner.
    EXPECT_EQ(countOf<InvoiceTemplateElement>(), elementsBefore + duplicate->elements().count());
    EXPECT_EQ(countOf<StoredImage>(), imagesBefore + static_cast<int>(copied.ids.size())
                                          - 1 - duplicate->elements().count());
    std::shared_ptr<InvoiceTemplateElement> copiedPicture;
    for (const auto& element : duplicate->elements())
        if (element->subType() == InvoiceTemplateElement::ownImageSubType)
            copiedPicture = element;
    ASSERT_TRUE(copiedPicture);
    EXPECT_EQ(copiedPicture->radius(), 2.7f);
    EXPECT_EQ(copiedPicture->frame(), t.picture->frame());
    EXPECT_EQ(fileBytes(copiedPicture->image()->fileURL()), pictureBefore);
    EXPECT_NE(copiedPicture->image()->fileURL(), t.picture->image()->fileURL());
    // Element by element, every field but identity, owner, picture record and the lower-case
    // name, which the copy derives from the name.
    std::vector<std::shared_ptr<InvoiceTemplateElement>> sourceOrder;
    for (const auto& element : t.custom->elements())
        if (element != t.custom->jobItemsElement())
            sourceOrder.push_back(element);
    sourceOrder.push_back(t.custom->jobItemsElement());
    for (int i = 0; i < duplicate->elements().count(); ++i) {
        const auto copiedElement = duplicate->elements().at(i);
        Record expected = recordOf(*sourceOrder[static_cast<size_t>(i)]);
        Record actual = recordOf(*copiedElement);
        for (const char* own : {"id", "createdDate", "invoiceTemplate", "image", "lowercaseName"}) {
            expected.erase(own);
            actual.erase(own);
        }
        EXPECT_EQ(actual, expected) << "element " << i;
        EXPECT_EQ(copiedElement->lowercaseName(), copiedElement->name().toLower());
    }

    write([&] {
        duplicate->moveElementBackwards(*copiedPicture, 1, 1);
        copiedPicture->setFrame(QRectF(0, 0, 10, 10));
        copiedPicture->image()->setImage(picture(12, 12, Qt::white), true);
        duplicate->setBackgroundColor(Qt::black);
        duplicate->jobItemsElement()->setText(QStringLiteral("changed"));
    });
    {
        const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
        EXPECT_TRUE(found.empty()) << joined(found);
    }
    const QString copiedFile = copiedPicture->image()->fileURL();
    ASSERT_TRUE(QFile::exists(copiedFile));
    write([&] { duplicate->deleteWithElements(*m_db); });
    EXPECT_FALSE(QFile::exists(copiedFile));
    EXPECT_EQ(fileBytes(t.picture->image()->fileURL()), pictureBefore);
    for (const QString& id : copied.ids)
        EXPECT_FALSE(m_db->anyObject(id));
    const auto found = differences(sourceBefore, restrictedTo(snapshot(), source.ids));
    EXPECT_TRUE(found.empty()) << joined(found);
}

} // namespace
} // namespace tessary::test
