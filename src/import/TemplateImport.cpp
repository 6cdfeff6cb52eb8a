/*
 * Opens the old store, runs the layout conversion inside writeImport and returns either its count
 * or an error text, and also words that count for the success message.
 */
#include "import/TemplateImport.h"
#include "import/ImportWrite.h"
#include "import/LayoutConversion.h"
#include "import/PreviousStore.h"
#include "platform/db/Database.h"

namespace tessary::import {

std::variant<int, QString> convertPreviousLayouts(const QString& folder, Account& account,
                                                  const std::function<std::optional<bool>()>& paperSizeIsMeasuredInInches)
{
    QString error;
    const std::unique_ptr<PreviousStore> store = PreviousStore::open(folder, ModelDescription::previousVersion(), &error);
    if (!store)
        return error;
    db::Database& database = db::Database::defaultDatabase();
    const LayoutConversionContext context{*store, database, folder, paperSizeIsMeasuredInInches};
    int count = 0;
    // The lambda carries the count out of the write; it is read only once writeImport has reported
    // no failure.
    if (const std::optional<QString> failure = writeImport(database, [&] { count = LayoutConversion(context).run(account); }))
        return *failure;
    return count;
}

QString templateImportSummary(int templateCount)
{
    // The plural s starts at 2: 1 gives "1 invoice template", as 0 gives "0 invoice template".
    return QStringLiteral("\u2022\u00a0%1 invoice template%2\n").arg(templateCount).arg(templateCount >= 2 ? "s" : "");
}

} // namespace tessary::import
