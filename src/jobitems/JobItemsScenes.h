#pragma once

namespace tessary {

class SceneRegistry;

// Registers the job-items pane, the job-item detail and its settings panes under their scenes, in
// place of any stand-in.
void registerJobItemsScenes(SceneRegistry& registry);

} // namespace tessary
