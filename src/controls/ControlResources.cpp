#include "ControlResources.h"
#include <QtGlobal>

// Outside the namespace: the registration function is a global one.
static void registerControlResources() { Q_INIT_RESOURCE(controls); }

namespace tessary {

void ControlResources::ensureLoaded()
{
    static const bool loaded = (registerControlResources(), true);
    (void)loaded;
}

} // namespace tessary
