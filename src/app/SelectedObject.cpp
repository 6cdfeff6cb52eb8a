#include "app/SelectedObject.h"
#include "model/BaseObject.h"

namespace tessary {

std::shared_ptr<BaseObject> selectedObject(const Notification& notification)
{
    if (const auto* object = notification.objectAs<std::shared_ptr<BaseObject>>())
        return *object;
    return nullptr;
}

} // namespace tessary
