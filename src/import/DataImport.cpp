#include "import/DataImport.h"
#include "import/ImportWrite.h"
#include "import/PreviousStore.h"
#include "import/ProfileClientConversion.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include <QStringList>

namespace tessary::import {

namespace {

QString countLine(int count, const char* word)
{
    return QStringLiteral("\u2022\u00a0%1 %2%3").arg(count).arg(QString::fromLatin1(word)).arg(count >= 2 ? "s" : "");
}

} // namespace

std::variant<ConversionCounts, QString> convertPreviousStore(const QString& folder, Account& account,
                                                             const std::shared_ptr<Profile>& fallbackProfile,
                                                             const TimePreferences& timePreferences)
{
    QString error;
    const std::unique_ptr<PreviousStore> store = PreviousStore::open(folder, ModelDescription::previousVersion(), &error);
    if (!store)
        return error;
    db::Database& database = db::Database::defaultDatabase();
    ConversionContext context{*store, database, folder, timePreferences, {}};
    // Every new folder notes itself as expanded in the defaults: one file write for the run.
    UserDefaults::DeferredWrites deferred(UserDefaults::standard());
    if (const std::optional<QString> failure =
            writeImport(database, [&] { ProfileClientConversion(context).run(account, fallbackProfile); }))
        return *failure;
    return context.counts;
}

QString importSummary(const ConversionCounts& counts)
{
    QString invoices = countLine(counts.invoices, "invoice");
    if (counts.invoices > 0)
        invoices += QStringLiteral(" (converted to %1, and put in a folder called \"Imported Invoices\")")
                        .arg(counts.invoices == 1 ? QStringLiteral("a job") : QStringLiteral("jobs"));
    return QStringList{countLine(counts.profiles, "profile"), countLine(counts.clients, "client"),
                       countLine(counts.jobs, "job"), invoices}
        .join(QLatin1Char('\n'));
}

} // namespace tessary::import
