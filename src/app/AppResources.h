#pragma once

namespace tessary {

// The bundled files of the main window (the logo). A static library's resources are registered
// only when something asks for them.
class AppResources {
public:
    static void ensureLoaded();
};

} // namespace tessary
