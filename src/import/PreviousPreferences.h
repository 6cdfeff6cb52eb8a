#pragma once
#include "platform/DateFormatter.h"
#include "platform/PropertyList.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace tessary::import {

// What the conversion of clients takes from the previous version's preferences.
struct TimePreferences {
    bool useDecimalTimeNotation = false;
    DateFormatter::Style dateStyle = DateFormatter::Style::Short;
};

// The values of the previous version's preferences that count: each present with its kind.
struct PreviousPreferenceValues {
    std::optional<QString> nextGlobalInvoiceNumber;
    std::optional<int64_t> timerButtonAnimationType;
    std::optional<bool> warnAboutIdleTime;
    std::optional<int64_t> maxIdleTime;
    std::optional<bool> paperSizeIsMeasuredInInches;
    TimePreferences timePreferences;
};

// The previous version's preferences list below the user's home folder.
class PreviousPreferences {
public:
    static constexpr const char* relativePath = "Library/Preferences/com.corvane.tessary3.plist";
    // A preferences list is small; anything larger is not one.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

    // The list's values; none without a home folder, a file of at most maxFileSize, or a
    // property list with a dictionary at its root.
    static std::optional<PreviousPreferenceValues> read(const std::optional<QString>& homeFolder);
    static std::optional<PreviousPreferenceValues> parse(const QByteArray& bytes);
    // Copies the global invoice number, the timer button's animation and the idle warning into
    // the user defaults (each only when present) and gives the time preferences.
    static TimePreferences importPreferences(const std::optional<QString>& homeFolder);
    static std::optional<bool> paperSizeIsMeasuredInInches(const std::optional<QString>& homeFolder);

    // "%B" anywhere is long, else "%b" medium, else short.
    static DateFormatter::Style dateStyle(const QString& strftimeFormat);
};

} // namespace tessary::import
