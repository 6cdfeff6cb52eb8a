#include "jobitems/JobItemsScenes.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "jobitems/JobItemDetailViewController.h"
#include "jobitems/JobItemSettingsViewController.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobSettingsViewController.h"

namespace tessary {

void registerJobItemsScenes(SceneRegistry& registry)
{
    registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemsIdentifier),
                           [](QWidget* parent) { return new JobItemsViewController(parent); });
    registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemDetailIdentifier),
                           [](QWidget* parent) { return new JobItemDetailViewController(parent); });
    registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(JobItemsKeys::jobSettingsIdentifier),
                           [](QWidget* parent) { return new JobSettingsViewController(parent); });
    registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(JobItemsKeys::jobItemSettingsIdentifier),
                           [](QWidget* parent) { return new JobItemSettingsViewController(parent); });
}

} // namespace tessary
