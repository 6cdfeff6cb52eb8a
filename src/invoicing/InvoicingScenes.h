#pragma once

namespace tessary {

class SceneRegistry;

// The invoice detail and the create-invoice sheet, under their scenes.
void registerInvoicingScenes(SceneRegistry& registry);
// The invoice pages find the shell's current account.
void installCurrentAccountProvider();

} // namespace tessary
