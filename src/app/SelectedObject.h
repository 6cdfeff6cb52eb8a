#pragma once
#include "platform/Notification.h"
#include <memory>

namespace tessary {

class BaseObject;

// The persisted object a selection notification carries; none for no object or anything else.
std::shared_ptr<BaseObject> selectedObject(const Notification& notification);

} // namespace tessary
