#pragma once

namespace tessary {

class SceneRegistry;

// The client and profile panes under their scenes, in place of the stand-ins.
void registerDetailsScenes(SceneRegistry& registry);

} // namespace tessary
