#pragma once

namespace tessary {

// The bundled files of the shared controls (named colours, symbols). A static library's resources
// are registered only when something asks for them.
class ControlResources {
public:
    static void ensureLoaded();
};

} // namespace tessary
