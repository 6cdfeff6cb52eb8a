#include "invoicing/InvoicingScenes.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "app/AppDelegate.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "clientlist/ClientListKeys.h"
#include "invoicing/CreateInvoiceViewController.h"
#include "invoicing/InvoiceDetailViewController.h"

namespace tessary {

namespace {
class DelegateAccountProvider : public CurrentAccountProvider {
public:
    std::shared_ptr<Account> currentAccount() const override
    {
        AppDelegate* delegate = AppDelegate::shared();
        return delegate ? delegate->account() : nullptr;
    }
};
} // namespace

void registerInvoicingScenes(SceneRegistry& registry)
{
    registry.registerScene(QString(AppKeys::invoiceDetailStoryboard), QString(AppKeys::invoiceDetailIdentifier),
                           [](QWidget* parent) { return new InvoiceDetailViewController(parent); });
    registry.registerScene(QString(ClientListKeys::createInvoiceStoryboard), QString(ClientListKeys::createInvoiceSheetIdentifier),
                           [](QWidget* parent) { return new CreateInvoiceViewController(parent); });
}

} // namespace tessary

namespace tessary {

void installCurrentAccountProvider()
{
    static DelegateAccountProvider provider;
    CurrentAccountProvider::setShared(&provider);
}

} // namespace tessary
