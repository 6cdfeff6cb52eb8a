/*
 * Brings the numbers of a template into fixed ranges. clampTemplate handles the paper size itself
 * and sends the job items record and the entries of the elements array through clampElement, which
 * holds the limits for one element. Both change a copy and return it, so the caller's dictionary
 * stays as it was. Missing keys are not added, and keys without a limit pass through.
 */
#include "model/TemplateLimits.h"
#include "model/Clamped.h"
#include <cmath>
#include <initializer_list>

namespace tessary {

namespace {

struct IntegerLimit {
    const char* key;
    ClosedRange<qint64> range;
};

struct RealLimit {
    const char* key;
    ClosedRange<double> range;
};

void clampIntegers(PropertyList::Dictionary& dictionary, std::initializer_list<IntegerLimit> limits)
{
    for (const IntegerLimit& limit : limits) {
        const auto found = dictionary.find(QString::fromLatin1(limit.key));
        if (found == dictionary.end())
            continue;
        // A width of 20000 becomes 14400 and one of -5 becomes 0; a value that gives no integer
        // stays as it is.
        if (const auto number = found->second.integer())
            found->second = clamped(*number, limit.range);
    }
}

// Reals may come as integers, which the readers take too; a real that is not finite is dropped.
void clampReals(PropertyList::Dictionary& dictionary, std::initializer_list<RealLimit> limits)
{
    for (const RealLimit& limit : limits) {
        const auto found = dictionary.find(QString::fromLatin1(limit.key));
        if (found == dictionary.end())
            continue;
        std::optional<double> number = found->second.real();
        // A paper width stored as the integer 300 gives no real, so it is converted here and then
        // clamped to 200.
        if (!number)
            if (const auto whole = found->second.integer())
                number = static_cast<double>(*whole);
        if (!number)
            continue;
        // NaN compares false with any bound, so a clamp by comparison could let it through. The
        // iterator is not used after the erase, as each limit does its own lookup.
        if (!std::isfinite(*number))
            dictionary.erase(found);
        else
            found->second = clamped(*number, limit.range);
    }
}

PropertyList clampRecord(const PropertyList& record)
{
    const PropertyList::Dictionary* dictionary = record.dictionary();
    // An entry that is no dictionary is passed on untouched, so the elements array keeps its
    // length and order.
    return dictionary ? PropertyList(TemplateLimits::clampElement(*dictionary)) : record;
}
} // namespace

PropertyList::Dictionary TemplateLimits::clampTemplate(const PropertyList::Dictionary& dictionary)
{
    PropertyList::Dictionary result = dictionary;
    // These limits agree with largestPage, which is in points: 200 inches at 72 points each are
    // 14400.
    clampReals(result, {{"paperSizeWidth", {1, 200}}, {"paperSizeHeight", {1, 200}}});

    const auto jobItems = result.find(QStringLiteral("jobItemsElement"));
    if (jobItems != result.end())
        jobItems->second = clampRecord(jobItems->second);
    const auto elements = result.find(QStringLiteral("elements"));
    if (elements != result.end() && elements->second.array()) {
        PropertyList::Array records;
        for (const PropertyList& record : *elements->second.array())
            records.push_back(clampRecord(record));
        // Assigned after the loop, because it replaces the array the loop reads from.
        elements->second = std::move(records);
    }
    return result;
}

PropertyList::Dictionary TemplateLimits::clampElement(const PropertyList::Dictionary& record)
{
    PropertyList::Dictionary result = record;
    // Positions may be negative, so an element can start off the page, but sizes and line measures
    // stop at 0.
    clampIntegers(result, {
                              {"x", {-largestPage, largestPage}},
                              {"y", {-largestPage, largestPage}},
                              {"w", {0, largestPage}},
                              {"h", {0, largestPage}},
                              {"headerHeight", {0, largestPage}},
                              {"footerHeight", {0, largestPage}},
                              {"lineWidth", {0, largestLineMeasure}},
                              {"fontTraits", {0, 0x7FFFFFFF}},
                              {"fontWeight", {0, 15}},
                              {"lineSpacing", {0, largestLineMeasure}},
                          });
    clampReals(result, {{"radius", {0, double(largestPage)}}, {"fontSize", {1, TemplateLimits::largestFontSize}}});
    return result;
}

} // namespace tessary
