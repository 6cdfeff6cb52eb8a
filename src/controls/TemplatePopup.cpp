#include "controls/TemplatePopup.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include <QComboBox>
#include <QStandardItemModel>

namespace tessary {

bool TemplatePopup::fill(QComboBox* popup, QStandardItemModel* model, const std::shared_ptr<Account>& account)
{
    if (!BaseObject::isAlive(account))
        return false;
    model->clear();
    auto add = [model](const db::List<InvoiceTemplate>& templates) {
        for (const auto& invoiceTemplate : templates) {
            auto* item = new QStandardItem(invoiceTemplate->name());
            item->setData(invoiceTemplate->id(), Qt::UserRole);
            model->appendRow(item);
        }
    };
    add(account->defaultInvoiceTemplates());
    popup->insertSeparator(model->rowCount());
    add(account->invoiceTemplates());
    return true;
}

void TemplatePopup::select(QComboBox* popup, const QString& templateID)
{
    const int found = templateID.isEmpty() ? -1 : popup->findData(templateID, Qt::UserRole);
    popup->setCurrentIndex(found >= 0 ? found : popup->count() > 0 ? 0 : -1);
}

} // namespace tessary
