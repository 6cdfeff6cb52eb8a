#include "import/PreviousPreferences.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Preferences.h"
#include "platform/UserDefaults.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace tessary::import {

namespace {

std::optional<int64_t> integerValue(const PropertyList* value)
{
    if (!value)
        return std::nullopt;
    if (const std::optional<qint64> whole = value->integer())
        return *whole;
    const std::optional<double> real = value->real();
    if (real && std::trunc(*real) == *real && std::abs(*real) < 9.0e15)
        return static_cast<int64_t>(*real);
    return std::nullopt;
}

std::optional<bool> booleanValue(const PropertyList* value)
{
    return value ? value->boolean() : std::nullopt;
}

} // namespace

std::optional<PreviousPreferenceValues> PreviousPreferences::read(const std::optional<QString>& homeFolder)
{
    if (!homeFolder)
        return std::nullopt;
    QFile file(QDir(*homeFolder).filePath(QString::fromLatin1(relativePath)));
    // Opened, a pipe waits for a writer.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize)
        return std::nullopt;
    return parse(bytes);
}

std::optional<PreviousPreferenceValues> PreviousPreferences::parse(const QByteArray& bytes)
{
    const std::optional<PropertyList> list = PropertyList::read(bytes, PropertyList::defaultLimits);
    if (!list || !list->dictionary())
        return std::nullopt;
    PreviousPreferenceValues values;
    if (const PropertyList* number = list->valueForKey(QStringLiteral("nextGlobalInvoiceNumber")); number && number->string())
        values.nextGlobalInvoiceNumber = *number->string();
    values.timerButtonAnimationType = integerValue(list->valueForKey(QStringLiteral("timerButtonAnimationType")));
    values.warnAboutIdleTime = booleanValue(list->valueForKey(QStringLiteral("warnAboutIdleTime")));
    values.maxIdleTime = integerValue(list->valueForKey(QStringLiteral("maxIdleTime")));
    values.paperSizeIsMeasuredInInches = booleanValue(list->valueForKey(QStringLiteral("paperSizeIsMeasuredInInches")));
    values.timePreferences.useDecimalTimeNotation =
        booleanValue(list->valueForKey(QStringLiteral("useDecimalTimeNotation"))).value_or(false);
    if (const PropertyList* format = list->valueForKey(QStringLiteral("dateFormatString")); format && format->string())
        values.timePreferences.dateStyle = dateStyle(*format->string());
    return values;
}

TimePreferences PreviousPreferences::importPreferences(const std::optional<QString>& homeFolder)
{
    const std::optional<PreviousPreferenceValues> values = read(homeFolder);
    if (!values)
        return {};
    if (values->nextGlobalInvoiceNumber)
        UserDefaults::standard().setString(QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey),
                                           *values->nextGlobalInvoiceNumber);
    if (values->timerButtonAnimationType)
        Preferences::setSpinnerAnimationType(*values->timerButtonAnimationType);
    if (values->warnAboutIdleTime)
        Preferences::setWarnAboutIdleTime(*values->warnAboutIdleTime);
    if (values->maxIdleTime)
        Preferences::setMaxIdleTimeMinutes(*values->maxIdleTime);
    return values->timePreferences;
}

std::optional<bool> PreviousPreferences::paperSizeIsMeasuredInInches(const std::optional<QString>& homeFolder)
{
    const std::optional<PreviousPreferenceValues> values = read(homeFolder);
    return values ? values->paperSizeIsMeasuredInInches : std::nullopt;
}

DateFormatter::Style PreviousPreferences::dateStyle(const QString& strftimeFormat)
{
    if (strftimeFormat.contains(QStringLiteral("%B")))
        return DateFormatter::Style::Long;
    if (strftimeFormat.contains(QStringLiteral("%b")))
        return DateFormatter::Style::Medium;
    return DateFormatter::Style::Short;
}

} // namespace tessary::import
