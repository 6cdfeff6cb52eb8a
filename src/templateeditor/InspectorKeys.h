/*
 * Holds the storyboard name and identifiers under which the settings panes are registered, and the
 * fallback font family. The identifiers are lookup keys, so a changed value must be the same
 * wherever a pane is registered or asked for.
 */
#pragma once
#include <QLatin1StringView>

namespace tessary::InspectorKeys {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView storyboard = "TemplateEditor"_L1;
inline constexpr QLatin1StringView textSettingsIdentifier = "TextLayoutItemSettingsIdentifier"_L1;
inline constexpr QLatin1StringView imageSettingsIdentifier = "ImageLayoutItemSettingsIdentifier"_L1;
inline constexpr QLatin1StringView invoiceItemsSettingsIdentifier = "InvoiceItemsLayoutItemSettingsIdentifier"_L1;
inline constexpr QLatin1StringView shapeSettingsIdentifier = "ShapeLayoutItemSettingsIdentifier"_L1;

// The family a line-items element without one is given.
inline constexpr QLatin1StringView defaultFontFamily = "Helvetica"_L1;

} // namespace tessary::InspectorKeys
