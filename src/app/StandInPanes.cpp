#include "app/StandInPanes.h"
#include "app/JobSplitViewController.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Profile.h"

namespace tessary {

void registerDetailScenes(SceneRegistry& registry)
{
    auto scene = [&registry](QLatin1StringView storyboard, QLatin1StringView identifier, SceneRegistry::Factory make) {
        registry.registerScene(QString(storyboard), QString(identifier), std::move(make));
    };
    scene(AppKeys::jobDetailStoryboard, AppKeys::jobDetailIdentifier,
          [](QWidget* parent) { return new JobSplitViewController(parent); });
    scene(AppKeys::blankDetailStoryboard, AppKeys::blankDetailIdentifier,
          [](QWidget* parent) { return new QWidget(parent); });
    scene(AppKeys::jobDetailStoryboard, AppKeys::jobItemsIdentifier,
          [](QWidget* parent) { return new StandInJobItemsPane(parent); });
    scene(AppKeys::jobDetailStoryboard, AppKeys::jobItemDetailIdentifier,
          [](QWidget* parent) { return new QWidget(parent); });
    scene(AppKeys::clientDetailStoryboard, AppKeys::clientDetailIdentifier,
          [](QWidget* parent) { return new StandInDetailPane<Client>(parent); });
    scene(AppKeys::invoiceDetailStoryboard, AppKeys::invoiceDetailIdentifier,
          [](QWidget* parent) { return new StandInDetailPane<Invoice>(parent); });
    scene(AppKeys::profileDetailStoryboard, AppKeys::profileDetailIdentifier,
          [](QWidget* parent) { return new StandInDetailPane<Profile>(parent); });
}

} // namespace tessary
