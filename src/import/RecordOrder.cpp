#include "import/RecordOrder.h"
#include <QList>
#include <algorithm>
#include <limits>
#include <utility>

namespace tessary::import {

namespace {

template <class Key, class KeyOf> Records stablyOrdered(Records records, KeyOf keyOf)
{
    std::vector<std::pair<Key, const PreviousRecord*>> keyed;
    keyed.reserve(records.size());
    for (const PreviousRecord* record : records)
        keyed.emplace_back(keyOf(*record), record);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t index = 0; index < keyed.size(); ++index)
        records[index] = keyed[index].second;
    return records;
}

} // namespace

Records orderedByText(Records records, const QString& key, const QString& fallback)
{
    return stablyOrdered<QList<uint>>(std::move(records), [&](const PreviousRecord& record) {
        return record.text(key).value_or(fallback).normalized(QString::NormalizationForm_C).toUcs4();
    });
}

Records orderedByInteger(Records records, const QString& key)
{
    // A pair so that a missing key sorts after even the largest stored value.
    return stablyOrdered<std::pair<bool, int64_t>>(std::move(records), [&](const PreviousRecord& record) {
        const std::optional<int64_t> value = record.integer(key);
        return std::pair(!value.has_value(), value.value_or(0));
    });
}

Records orderedByDate(Records records, const QString& key)
{
    return stablyOrdered<std::pair<bool, double>>(std::move(records), [&](const PreviousRecord& record) {
        const std::optional<Date> value = record.date(key);
        return std::pair(!value.has_value(), value ? value->secondsSince1970() : 0.0);
    });
}

} // namespace tessary::import
