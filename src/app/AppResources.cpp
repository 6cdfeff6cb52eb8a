#include "app/AppResources.h"
#include <QtGlobal>

// Outside the namespace: the registration function is a global one.
static void registerAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace tessary {

void AppResources::ensureLoaded()
{
    static const bool loaded = (registerAppResources(), true);
    (void)loaded;
}

} // namespace tessary
