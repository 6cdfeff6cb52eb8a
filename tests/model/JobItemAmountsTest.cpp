/*
 * Checks how a job item turns its stored duration, rates and task type into rounded seconds and
 * money. The tests change settings inside write() and read the results back outside it. For a
 * timed item the path is the stored seconds, plus running seconds if the item holds the timer,
 * then the job's rounding step, then the effective rate, then cents half to even. Rounding
 * settings are read from the job, while a rate comes from the item when its custom flag is set.
 */
#include "JobItemTreeTest.h"
#include <cmath>
#include <limits>

namespace tessary::test {
namespace {

class JobItemAmountsTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        write([&] { m_item = addTimedItem(0); });
    }
    // Sets the rounding on the job, since roundedDuration takes its step from there and not from
    // the item. The default of 15 minutes is a step of 900 s.
    void roundJob(RoundMethod method, int64_t minutes = 15)
    {
        write([&] {
            m_job->setShouldRoundHours(true);
            m_job->setRoundMethod(method);
            m_job->setRoundMinutes(minutes);
        });
    }
    // Stores the duration in a finished write first, so cost() reads the new value.
    Decimal timedCost(double stored, std::optional<double> extra = std::nullopt, std::optional<double> duration = std::nullopt)
    {
        write([&] { m_item->setDuration(stored); });
        return m_item->cost(extra, duration);
    }

    std::shared_ptr<JobItem> m_item;
};

TEST_F(JobItemAmountsTest, RoundsByTheJobsStepAndMethod)
{
    // With a 900 s step, nearest splits at 450 s, and that half goes up. Fractions are settled
    // before the step: 449.5 becomes 450 and so reaches 900 under nearest, while 900.4 becomes
    // 900, which is on a step, and comes back as 900.4.
    const struct {
        RoundMethod method;
        double seconds;
        double rounded;
    } cases[] = {
        {RoundMethod::up, 1, 900},         {RoundMethod::up, 899, 900},       {RoundMethod::up, 900, 900},
        {RoundMethod::up, 901, 1800},      {RoundMethod::down, 899, 0},       {RoundMethod::down, 1799, 900},
        {RoundMethod::down, 1800, 1800},   {RoundMethod::nearest, 449, 0},    {RoundMethod::nearest, 450, 900},
        {RoundMethod::nearest, 1349, 900}, {RoundMethod::nearest, 1350, 1800},
        // whole seconds are taken halves away from zero
        {RoundMethod::nearest, 449.5, 900}, {RoundMethod::down, 449.5, 0},  {RoundMethod::up, 449.5, 900},
        // on a step already, or not above zero: the value as passed in
        {RoundMethod::up, 900.4, 900.4},   {RoundMethod::down, 900.4, 900.4}, {RoundMethod::nearest, 900.4, 900.4},
        {RoundMethod::up, 0.4, 0.4},       {RoundMethod::up, -100, -100},     {RoundMethod::nearest, 0, 0},
    };
    for (const auto& c : cases) {
        roundJob(c.method);
        EXPECT_EQ(m_item->roundedDuration(c.seconds), c.rounded)
            << static_cast<int>(c.method) << " " << c.seconds;
    }
    // an unknown stored method rounds up, and the item's own rounding plays no part
    write([&] {
        // One second tells the methods apart: up gives 900, down and nearest give 0. Had the
        // item's one-minute step counted, the result would be 60.
        m_job->setInt(SettingsObject::F::roundMethod_data, 9);
        m_item->setShouldRoundHours(false);
        m_item->setRoundMinutes(1);
    });
    EXPECT_EQ(m_item->roundedDuration(1), 900);
}

TEST_F(JobItemAmountsTest, LeavesDurationsAloneWithoutAStepOrAJob)
{
    for (int64_t minutes : {0, -5}) {
        roundJob(RoundMethod::up, minutes);
        for (double seconds : {1.0, 899.5, 1234.5})
            EXPECT_EQ(m_item->roundedDuration(seconds), seconds) << minutes;
    }
    roundJob(RoundMethod::up);
    // The 15-minute step stays in place here, so the flag alone has to switch rounding off.
    write([&] { m_job->setShouldRoundHours(false); });
    EXPECT_EQ(m_item->roundedDuration(1234.5), 1234.5);

    std::shared_ptr<JobItem> loose;
    write([&] {
        auto section = std::make_shared<JobItemSection>();
        m_db->add(section);
        loose = addItem(*section);
    });
    EXPECT_EQ(loose->roundedDuration(1234.5), 1234.5);
}

TEST_F(JobItemAmountsTest, ExtremeInputsSaturateInsteadOfOverflowing)
{
    constexpr double top = 9223372036854775807.0; // 2^63 as a double
    // This many minutes does not fit into 64 bits once turned into seconds, so the step itself
    // must saturate.
    roundJob(RoundMethod::up, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(m_item->roundedDuration(1), top);
    roundJob(RoundMethod::up);
    EXPECT_EQ(m_item->roundedDuration(1e300), top);
    EXPECT_EQ(m_item->roundedDuration(-1e300), -1e300);
    // Infinity comes back as passed in, unlike the finite 1e300, which is capped at 2^63.
    EXPECT_EQ(m_item->roundedDuration(INFINITY), INFINITY);
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(m_item->roundedDuration(NAN)));
    roundJob(RoundMethod::nearest);
    EXPECT_EQ(m_item->roundedDuration(1e300), top);
}

TEST_F(JobItemAmountsTest, TimedAmountsRoundToCentsHalfToEven)
{
    write([&] { m_job->setHourlyRate(dec("60.00")); });
    roundJob(RoundMethod::up);
    // 1000 s round up to 1800 s, half an hour at 60.00.
    EXPECT_EQ(timedCost(1000), dec("30.00"));

    write([&] {
        m_job->setShouldRoundHours(false);
        m_job->setHourlyRate(dec("1.00"));
    });
    const struct {
        double seconds;
        const char* amount;
    } cases[] = {
        {450, "0.12"},  // 0.125 h: half up would give 0.13
        {2250, "0.62"}, // 0.625 h
        {1350, "0.38"}, // 0.375 h
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timedCost(c.seconds), dec(c.amount)) << c.seconds;

    write([&] { m_job->setHourlyRate(dec("100.00")); });
    // A third of an hour at 100 is 33.333..., rounded to cents after the multiplication; rounding
    // the hours to 0.33 first would give 33.00.
    EXPECT_EQ(timedCost(1200), dec("33.33"));
    // a stored code that names no task type computes as time
    for (int64_t code : {7, -1}) {
        write([&] { m_item->setInt(JobItem::F::taskType_data, code); });
        EXPECT_FALSE(m_item->taskType().has_value()) << code;
        EXPECT_EQ(timedCost(1200), dec("33.33")) << code;
    }
}

TEST_F(JobItemAmountsTest, RunningSecondsCountOnlyForTheItemThatRecordsThem)
{
    write([&] { m_job->setHourlyRate(dec("100")); });
    roundJob(RoundMethod::up);
    std::shared_ptr<JobTimingItem> running;
    // 840 s lie 60 s below the 900 s step, so an extra 59 or 61 s decides between one step and
    // two.
    write([&] { running = addStretch(*m_item, at(9), 840); });
    // no timer: extra seconds are nobody's
    EXPECT_EQ(m_item->cost(61, std::nullopt), dec("25.00"));

    TimerInfo::shared().setCurrentTimingItemID(running->id());
    EXPECT_EQ(m_item->cost(59, std::nullopt), dec("25.00")); // 899 s round up to 900 s
    EXPECT_EQ(m_item->cost(61, std::nullopt), dec("50.00"));
    // a given duration is used as it is, whatever the extra seconds
    EXPECT_EQ(m_item->cost(500, 1000.0), dec("27.78"));

    std::shared_ptr<JobItem> sibling;
    write([&] { sibling = addTimedItem(840); });
    // The timer still points at the first item, so the 61 s are dropped here; counted, they would
    // give 901 s and 50.00.
    EXPECT_EQ(sibling->cost(61, std::nullopt), dec("25.00"));
}

TEST_F(JobItemAmountsTest, EffectiveRatesFollowTheCustomFlags)
{
    write([&] {
        m_job->setHourlyRate(dec("60"));
        m_job->setMileageRate(dec("0.30"));
        m_item->setHourlyRate(dec("80"));
        m_item->setMileageRate(dec("0.40"));
    });
    EXPECT_EQ(m_item->effectiveHourlyRate(), dec("60"));
    EXPECT_EQ(m_item->mileageRate(), dec("0.30"));
    write([&] {
        m_item->setUsesCustomHourlyRate(true);
        m_item->setUsesCustomMileageRate(true);
    });
    EXPECT_EQ(m_item->effectiveHourlyRate(), dec("80"));
    EXPECT_EQ(m_item->mileageRate(), dec("0.40"));
    write([&] {
        m_item->setTaskType(JobItemTaskType::mileage);
        m_item->setMileageDistance(125);
    });
    EXPECT_EQ(m_item->cost(0, std::nullopt), dec("50.00"));

    // without a job only a custom rate applies
    std::shared_ptr<JobItem> loose;
    write([&] {
        auto section = std::make_shared<JobItemSection>();
        m_db->add(section);
        loose = addItem(*section);
        loose->setHourlyRate(dec("80"));
        loose->setMileageRate(dec("0.40"));
        loose->setDuration(3600);
        loose->setMileageDistance(10);
    });
    // An hour is stored with a rate of 80, yet the flag is off and there is no job to supply a
    // rate, so the amount is zero.
    EXPECT_TRUE(loose->cost(0, std::nullopt).isZero());
    write([&] { loose->setTaskType(JobItemTaskType::mileage); });
    EXPECT_TRUE(loose->cost(0, std::nullopt).isZero());
    write([&] {
        loose->setUsesCustomMileageRate(true);
        loose->setTaskType(JobItemTaskType::timed);
        loose->setUsesCustomHourlyRate(true);
    });
    EXPECT_EQ(loose->cost(0, std::nullopt), dec("80.00"));
}

TEST_F(JobItemAmountsTest, OtherTaskTypesAreNotRounded)
{
    write([&] {
        m_item->setDuration(5000);
        // Three decimals show that a fixed amount passes through without the cent rounding that
        // timed amounts get.
        m_item->setFixedCost(dec("25.505"));
        m_item->setCostPerUnit(dec("12.50"));
        m_job->setMileageRate(dec("0.30"));
        m_item->setMileageDistance(125);
    });
    const struct {
        JobItemTaskType type;
        const char* amount;
    } cases[] = {
        {JobItemTaskType::fixedDeduction, "-25.505"},
        {JobItemTaskType::fixedCost, "25.505"},
        {JobItemTaskType::quantity, "12.50"}, // the default quantity is 1
        {JobItemTaskType::mileage, "37.50"},
    };
    for (const auto& c : cases) {
        write([&] { m_item->setTaskType(c.type); });
        EXPECT_EQ(m_item->cost(0, std::nullopt), dec(c.amount)) << static_cast<int>(c.type);
    }
    write([&] {
        m_item->setTaskType(JobItemTaskType::quantity);
        m_item->setQuantity(2.5);
    });
    EXPECT_EQ(m_item->cost(0, std::nullopt), dec("31.25"));
    // doubles become their shortest decimal: 0.1 is one tenth, not 0.1000000000000000055...
    write([&] {
        m_item->setCostPerUnit(dec("3"));
        m_item->setQuantity(0.1);
    });
    EXPECT_EQ(m_item->cost(0, std::nullopt), dec("0.3"));
}

} // namespace
} // namespace tessary::test
