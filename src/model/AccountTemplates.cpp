/*
 * Rebuilds the built-in templates; if the file gives no dictionary the list stays empty, and the
 * next Account::objectWithID tries again.
 */
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/TemplateFile.h"

namespace tessary {

void Account::reloadDefaultTemplates(db::Database& database)
{
    defaultInvoiceTemplates().removeAll();
    const auto dictionary = TemplateFile::readBuiltIn(QStringLiteral("Classic"));
    if (!dictionary)
        return;
    const auto made = InvoiceTemplate::createDefaultTemplate(*this, defaultInvoiceTemplates().count(), database);
    made->applyTemplateDictionary(*dictionary, database);
}

} // namespace tessary
