/*
 * Ties each settings identifier to a factory that builds the matching pane, all under one
 * storyboard name. Registering builds no widget; a pane comes into being when its factory is
 * called, with the parent given in that call.
 */
#include "templateeditor/InspectorScenes.h"
#include "app/SceneRegistry.h"
#include "templateeditor/ImageLayoutItemDetailViewController.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/InvoiceItemsLayoutItemDetailViewController.h"
#include "templateeditor/ShapeLayoutItemDetailViewController.h"
#include "templateeditor/TextLayoutItemDetailViewController.h"

namespace tessary {

void registerInspectorScenes(SceneRegistry& registry)
{
    // The storyboard and the identifier together name a scene, so the four identifiers have to
    // differ from one another.
    const QString storyboard(InspectorKeys::storyboard);
    registry.registerScene(storyboard, QString(InspectorKeys::imageSettingsIdentifier),
                           [](QWidget* parent) { return new ImageLayoutItemDetailViewController(parent); });
    registry.registerScene(storyboard, QString(InspectorKeys::invoiceItemsSettingsIdentifier),
                           [](QWidget* parent) { return new InvoiceItemsLayoutItemDetailViewController(parent); });
    registry.registerScene(storyboard, QString(InspectorKeys::shapeSettingsIdentifier),
                           [](QWidget* parent) { return new ShapeLayoutItemDetailViewController(parent); });
    registry.registerScene(storyboard, QString(InspectorKeys::textSettingsIdentifier),
                           [](QWidget* parent) { return new TextLayoutItemDetailViewController(parent); });
}

} // namespace tessary
