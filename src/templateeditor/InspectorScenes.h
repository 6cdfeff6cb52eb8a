#pragma once

namespace tessary {

class SceneRegistry;

// Registers the inspector's settings panes of text, image, line-items and shape items.
void registerInspectorScenes(SceneRegistry& registry);

} // namespace tessary
