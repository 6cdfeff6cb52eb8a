#pragma once

namespace tessary {

class SceneRegistry;

// Registers the job-items pane under its scene, in place of any stand-in.
void registerJobItemsScenes(SceneRegistry& registry);

} // namespace tessary
