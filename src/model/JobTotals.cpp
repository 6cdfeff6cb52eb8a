/*
 * Adds up a job's money and time from its live sections and puts up to three taxes on top. The
 * sections deliver sums already rounded to cents, and total() combines the subtotal with the
 * taxable part of it. Nothing is stored, so each call reflects the current items.
 */
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/TimerInfo.h"

namespace tessary {

namespace {
// Halves go to the even cent: 0.125 becomes 0.12 and 0.375 becomes 0.38.
Decimal cents(const Decimal& amount)
{
    return amount.rounded(2, Decimal::RoundingMode::Bankers);
}
} // namespace

Decimal Job::subtotal(std::optional<double> extraSeconds) const
{
    // Running seconds belong only to the job that holds the running timing item; the section
    // then hands them to that one item.
    if (extraSeconds && *extraSeconds != 0 && !TimerInfo::shared().holdsRunningTimingItem(this))
        extraSeconds = 0.0;
    Decimal sum;
    for (const auto& section : sections())
        if (isAlive(section))
            sum += section->total(extraSeconds);
    return cents(sum);
}

Decimal Job::taxableSubtotal() const
{
    Decimal sum;
    for (const auto& section : sections())
        if (isAlive(section))
            sum += section->taxableTotal();
    return cents(sum);
}

Decimal Job::total() const
{
    const Decimal taxable = taxableSubtotal();
    // The time of a running timer is left out of the total.
    Decimal result = subtotal(0.0);
    auto owner = client();
    if (!owner || !owner->hasTaxes())
        return result;
    const Decimal hundred(100);
    // A cumulative tax is charged on the full subtotal plus the taxes before it.
    if (owner->tax1Used())
        result += cents(owner->tax1Rate() / hundred * taxable);
    // The order of the taxes matters. With a subtotal of 100, of which 80 is taxable, a first tax
    // of 10 percent gives 108.00; a second of 5 percent then adds 5.40 if cumulative and 4.00 if
    // not.
    if (owner->tax2Used())
        result += cents(owner->tax2Rate() / hundred * (owner->tax2isCumulative() ? result : taxable));
    if (owner->tax3Used())
        result += cents(owner->tax3Rate() / hundred * (owner->tax3isCumulative() ? result : taxable));
    return result;
}

double Job::roundedDuration() const
{
    double seconds = 0;
    for (const auto& section : sections())
        if (isAlive(section))
            seconds += section->roundedDuration();
    return seconds;
}

std::vector<std::shared_ptr<JobItem>> Job::includedJobItems() const
{
    std::vector<std::shared_ptr<JobItem>> items;
    size_t capacity = 0;
    // Counts excluded items too, an upper bound that spares the vector from growing in the second
    // pass.
    for (const auto& section : sections())
        if (isAlive(section))
            capacity += static_cast<size_t>(section->jobItems().count());
    items.reserve(capacity);
    for (const auto& section : sections())
        if (isAlive(section))
            for (const auto& item : section->jobItems())
                if (item->included())
                    items.push_back(item);
    return items;
}

} // namespace tessary
