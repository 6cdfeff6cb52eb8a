#include "details/DetailsScenes.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "details/ClientDetailViewController.h"
#include "details/DetailsKeys.h"
#include "details/InvoiceNumberFormatterViewController.h"
#include "details/ProfileDetailViewController.h"

namespace tessary {

void registerDetailsScenes(SceneRegistry& registry)
{
    registry.registerScene(QString(AppKeys::clientDetailStoryboard), QString(AppKeys::clientDetailIdentifier),
                           [](QWidget* parent) { return new ClientDetailViewController(parent); });
    registry.registerScene(QString(AppKeys::profileDetailStoryboard), QString(AppKeys::profileDetailIdentifier),
                           [](QWidget* parent) { return new ProfileDetailViewController(parent); });
    registry.registerScene(QString(DetailsKeys::invoiceNumberStoryboard), QString(DetailsKeys::invoiceNumberSheetIdentifier),
                           [](QWidget* parent) { return new InvoiceNumberFormatterViewController(parent); });
}

} // namespace tessary
