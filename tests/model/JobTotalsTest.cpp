/*
 * Checks how a job's subtotal, taxes, total and rounded time are built from its items. Included
 * items of sections that are not trashed add up to the subtotal; the taxes set on the client are
 * then worked out on the taxable part or, if cumulative, on the whole subtotal plus the taxes
 * before them. The fixture supplies a job whose own first item is excluded, so only what a test
 * adds can count. Seconds of a running timer come in through the shared TimerInfo and a separate
 * argument.
 */
#include "JobTreeTest.h"

namespace tessary::test {
namespace {

class JobTotalsTest : public JobTreeTest {
protected:
    // Excluding the first item instead of removing the section matters: addAmount reaches for
    // section 0 without checking that it is there.
    void SetUp() override
    {
        JobTreeTest::SetUp();
        write([&] {
            m_job = newJob(*m_client);
            // the job starts with one empty timed item
            firstItem(*m_job)->setIncluded(false);
        });
    }

    // A fixed amount in the job's first section; inside the caller's write.
    std::shared_ptr<JobItem> addAmount(std::string_view amount, bool taxable = true)
    {
        auto item = JobItem::create(*m_job->sections().at(0), *m_db, m_job->sections().at(0)->jobItems().count());
        // A fixed cost does not depend on time or hourly rate, so the cases below can name exact
        // cents.
        item->setTaskType(JobItemTaskType::fixedCost);
        item->setFixedCost(dec(amount));
        item->setTaxable(taxable);
        return item;
    }
    // A timed item at one money unit per second, without rounding.
    std::shared_ptr<JobItem> addTimed(JobItemSection& section, double seconds)
    {
        // Only the seconds are stored here. The rate of 3600 an hour, which makes a second worth
        // one unit, is set on the job by the tests that call this, and rounding also follows the
        // job's settings.
        auto item = JobItem::create(section, *m_db, section.jobItems().count());
        item->setDuration(seconds);
        return item;
    }
    void setTaxes(SettingsObject& client, std::string_view rate1, std::string_view rate2, bool cumulative2, std::string_view rate3,
                  bool cumulative3)
    {
        // An empty rate switches its tax off and resets the rate to zero. All flags and rates are
        // written on each call, so nothing carries over from an earlier case.
        client.setTax1Used(!rate1.empty());
        client.setTax2Used(!rate2.empty());
        client.setTax3Used(!rate3.empty());
        client.setTax1Rate(rate1.empty() ? Decimal() : dec(rate1));
        client.setTax2Rate(rate2.empty() ? Decimal() : dec(rate2));
        client.setTax3Rate(rate3.empty() ? Decimal() : dec(rate3));
        client.setTax2isCumulative(cumulative2);
        client.setTax3isCumulative(cumulative3);
    }

    std::shared_ptr<Job> m_job;
};

// The excluded 40 must not leak into the tax bases either, although the client has a cumulative
// tax. A folder gives the same zero answers without failing.
TEST_F(JobTotalsTest, AJobWithoutIncludedItemsAddsUpToZero)
{
    write([&] {
        setTaxes(*m_client, "10", "5", true, "", false);
        addAmount("40")->setIncluded(false);
    });
    EXPECT_TRUE(m_job->subtotal().isZero());
    EXPECT_TRUE(m_job->taxableSubtotal().isZero());
    EXPECT_TRUE(m_job->total().isZero());
    EXPECT_EQ(m_job->roundedDuration(), 0);
    EXPECT_TRUE(m_job->includedJobItems().empty());

    std::shared_ptr<Job> folder;
    write([&] { folder = newFolder(*m_client); });
    EXPECT_TRUE(folder->total().isZero());
    EXPECT_TRUE(folder->includedJobItems().empty());
}

// Each tax is rounded to cents by itself, with half a cent going to the even neighbour, before the
// sum is made. In the first case 8.00, 5.40 and 1.60 are added to the subtotal of 100, which gives
// 115.00.
TEST_F(JobTotalsTest, TaxesComeFromTheClientAndRoundEachToEvenCents)
{
    const struct {
        const char* taxed;
        const char* untaxed;
        const char* rate1;
        const char* rate2;
        bool cumulative2;
        const char* rate3;
        bool cumulative3;
        const char* total;
    } cases[] = {
        // 8.00 + 5 % of 108.00 + 2 % of 80.00
        {"80", "20", "10", "5", true, "2", false, "115.00"},
        // nothing taxable: a cumulative tax still has the full subtotal as its base
        {"0", "50", "10", "10", true, "", false, "55.00"},
        // 1.025 goes to 1.02, 1.035 to 1.04 (half up would give 1.03 and 1.04)
        {"10.25", "0", "10", "", false, "", false, "11.27"},
        {"10.35", "0", "10", "", false, "", false, "11.39"},
        // tax 2 alone, on the taxable part or, cumulative, on the whole subtotal
        {"10.25", "5", "", "10", false, "", false, "16.27"},
        {"10.25", "5", "", "10", true, "", false, "16.77"},
        // cumulative tax 3 on 100.25 + 0.25: 0.5025 -> 0.50
        {"0.25", "100", "100", "", false, "0.5", true, "101.00"},
        // a cumulative base with half a cent: 50 % of 11.33 = 5.665 -> 5.66
        {"10.30", "0", "10", "50", true, "", false, "16.99"},
        {"10", "0", "", "", false, "", false, "10"},
    };
    for (const auto& c : cases) {
        write([&] {
            // The loop runs over a vector and not over the live list, because each deletion takes
            // an item out of that list. The section itself stays for the amounts added next.
            for (const auto& item : m_job->sections().at(0)->jobItems().toVector())
                item->deleteFromDatabase(*m_db);
            addAmount(c.taxed);
            addAmount(c.untaxed, false);
            setTaxes(*m_client, c.rate1, c.rate2, c.cumulative2, c.rate3, c.cumulative3);
            // the job's own taxes play no part
            setTaxes(*m_job, "50", "50", true, "50", true);
        });
        EXPECT_EQ(m_job->taxableSubtotal(), dec(c.taxed)) << c.total;
        EXPECT_EQ(m_job->subtotal(), dec(c.taxed) + dec(c.untaxed)) << c.total;
        EXPECT_EQ(m_job->total(), dec(c.total)) << c.taxed << " " << c.untaxed << " " << c.total;
    }
}

// Two ways to end up without tax: a rate whose tax is not switched on, and a job with no client to
// take taxes from.
TEST_F(JobTotalsTest, WithoutAClientOrTaxesTheTotalIsTheSubtotal)
{
    write([&] {
        addAmount("12.34");
        setTaxes(*m_client, "", "", false, "", false);
        m_client->setTax1Rate(dec("20")); // a rate alone charges nothing
    });
    EXPECT_EQ(m_job->total(), dec("12.34"));
    write([&] {
        // With its client the job would now be charged 2.468, rounded to 2.47, for a total of
        // 14.81; cutting the link in the same write leaves the bare subtotal.
        setTaxes(*m_client, "20", "", false, "", false);
        m_job->setClient(nullptr);
    });
    EXPECT_EQ(m_job->total(), dec("12.34"));
}

TEST_F(JobTotalsTest, SectionsAddUpInOrderAndTrashedSectionsCountForNothing)
{
    std::shared_ptr<JobItemSection> second, trashed;
    std::shared_ptr<JobItem> a, b, c;
    write([&] {
        // At 3600 an hour one second costs one unit, so rounded seconds and subtotal show the same
        // number.
        m_job->setHourlyRate(dec("3600"));
        m_job->setShouldRoundHours(true);
        m_job->setRoundMinutes(1);
        a = addTimed(*m_job->sections().at(0), 50);
        second = JobItemSection::create(*m_job, *m_db, 1);
        b = addTimed(*second, 60);
        c = addTimed(*second, 10);
        c->setIncluded(false);
        // Counted by mistake, these 1000 s would round up to 17 minutes and add 1020 to both sums.
        trashed = JobItemSection::create(*m_job, *m_db, 2);
        addTimed(*trashed, 1000);
        trashed->moveToTrash();
    });
    // 50 s round up to 60 s
    EXPECT_EQ(m_job->roundedDuration(), 120);
    EXPECT_EQ(m_job->subtotal(), dec("120"));
    // Items come in section order, a before b; c is missing because it is excluded.
    const auto items = m_job->includedJobItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], a);
    EXPECT_EQ(items[1], b);
}

// Running seconds are an extra handed in by the caller. A job adds them once, and only while the
// current timing item is one of its own.
TEST_F(JobTotalsTest, RunningSecondsCountOnceAndOnlyForTheJobThatIsTimed)
{
    std::shared_ptr<JobItem> timed, alsoTimed;
    std::shared_ptr<Job> other;
    std::shared_ptr<JobTimingItem> running;
    write([&] {
        // The second job is created and assigned to other while the list for the loop is being
        // built, so both jobs get the same rate.
        for (const auto& job : {m_job, other = newJob(*m_client)}) {
            job->setHourlyRate(dec("3600"));
            firstItem(*job)->setIncluded(false);
        }
        timed = addTimed(*m_job->sections().at(0), 0);
        running = addStretch(*timed, 600);
        alsoTimed = addTimed(*m_job->sections().at(0), 0);
        addStretch(*alsoTimed, 600);
        // Keeps the timed amounts out of the tax base, which leaves the 0.05 added below as the
        // sole taxable amount.
        timed->setTaxable(false);
        alsoTimed->setTaxable(false);
        addStretch(*firstItem(*other), 300);
        // Excluded in the loop above, this item is included again so that the other job has 300 s
        // to show.
        firstItem(*other)->setIncluded(true);
        setTaxes(*m_client, "10", "", false, "", false);
        addAmount("0.05");
    });
    EXPECT_EQ(m_job->subtotal(), dec("1200.05"));
    EXPECT_EQ(m_job->total(), dec("1200.05")); // a tax of 0.005 goes to the even 0.00

    // TimerInfo is shared by all jobs: the id names the running timing item and the offset holds
    // its seconds so far. The job is recognised through that item.
    TimerInfo::shared().setCurrentTimingItemID(running->id());
    TimerInfo::shared().setCurrentTimeSecondsOffset(15);
    const double extra = TimerInfo::shared().runningSeconds(m_job);
    EXPECT_EQ(extra, 15);
    // two timed items, one running: 15 seconds more, not 30
    EXPECT_EQ(m_job->subtotal(extra), dec("1215.05"));
    // Without the argument the running seconds stay out, even though the timer is still set.
    EXPECT_EQ(m_job->total(), dec("1200.05"));
    EXPECT_EQ(m_job->roundedDuration(), 1200);
    // seconds handed to a job that does not hold the running item change nothing
    EXPECT_EQ(other->subtotal(15), dec("300"));
    EXPECT_EQ(other->subtotal(), dec("300"));

    // With no current timing item the 15 s handed in belong to nobody and are ignored, even by the
    // job that was timed before.
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    EXPECT_EQ(m_job->subtotal(15), dec("1200.05"));
}

} // namespace
} // namespace tessary::test
