#include "jobitems/JobItemsScenes.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "jobitems/JobItemsViewController.h"

namespace tessary {

void registerJobItemsScenes(SceneRegistry& registry)
{
    registry.registerScene(QString(AppKeys::jobDetailStoryboard), QString(AppKeys::jobItemsIdentifier),
                           [](QWidget* parent) { return new JobItemsViewController(parent); });
}

} // namespace tessary
