#include "clientlist/JobRowAppearance.h"
#include "clientlist/ClientListKeys.h"
#include "controls/Symbols.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace {
QString named(QLatin1StringView base, bool filled)
{
    return filled ? QString(base) + QString(ClientListKeys::filledSuffix) : QString(base);
}
} // namespace

QString JobRowAppearance::invoiceSymbol(bool filled)
{
    const QString first = named(ClientListKeys::invoiceSymbol, filled);
    if (Symbols::exists(first))
        return first;
    const QString fallback = named(ClientListKeys::invoiceFallbackSymbol, filled);
    return Symbols::exists(fallback) ? fallback : QString();
}

QString JobRowAppearance::jobItemsSymbol(bool filled)
{
    const QString name = named(ClientListKeys::jobItemsSymbol, filled);
    return Symbols::exists(name) ? name : QString();
}

bool JobRowAppearance::isTiming(const Job& job)
{
    const auto& id = TimerInfo::shared().currentTimingItemID();
    if (!id)
        return false;
    auto timing = JobTimingItem::objectWithID(*id);
    if (!timing || timing->isInvalidated())
        return false;
    auto item = timing->jobItem();
    auto section = item ? item->section() : nullptr;
    auto owner = section ? section->job() : nullptr;
    return owner.get() == &job;
}

JobRowAppearance JobRowAppearance::of(const Job& job, bool rowSelected)
{
    auto invoice = job.invoice();
    const bool finalized = invoice && !invoice->isInvalidated() && invoice->finalized();
    const bool otherShown = rowSelected
        && UserDefaults::standard().stringForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)) == job.id();
    const bool usualShown = rowSelected && !otherShown;

    JobRowAppearance look;
    if (isTiming(job)) {
        look.leadingSymbol = QString(ClientListKeys::timingSymbol);
        look.leadingDescription = QString(ClientListKeys::timingDescription);
        look.leadingTint = Tint::accent;
    } else if (finalized) {
        look.leadingSymbol = invoiceSymbol(usualShown);
        look.leadingDescription = QString(ClientListKeys::invoiceDescription);
    } else {
        look.leadingSymbol = jobItemsSymbol(usualShown);
        look.leadingDescription = QString(ClientListKeys::jobItemsDescription);
    }
    if (finalized) {
        look.buttonSymbol = jobItemsSymbol(otherShown);
        look.buttonDescription = QString(ClientListKeys::jobItemsDescription);
    } else {
        look.buttonSymbol = invoiceSymbol(otherShown);
        look.buttonDescription = QString(ClientListKeys::invoiceDescription);
    }
    look.buttonTint = otherShown ? Tint::accent : Tint::secondary;
    look.selectionOutlined = otherShown;
    return look;
}

} // namespace tessary
