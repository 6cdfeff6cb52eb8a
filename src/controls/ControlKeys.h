#pragma once
#include <QLatin1StringView>

// Names of the shared controls' colours and symbols, and their texts.
namespace tessary::ControlKeys {

inline constexpr QLatin1StringView mainWindowBackground{"mainWindowBackground"};
inline constexpr QLatin1StringView defaultJobTableRowSelection{"defaultJobTableRowSelection"};
inline constexpr QLatin1StringView accountMenuItemMouseoverTint{"accountMenuItemMouseoverTint"};

inline constexpr QLatin1StringView personSymbol{"person.fill"};
inline constexpr QLatin1StringView checkmarkSymbol{"checkmark"};
inline constexpr QLatin1StringView plusSymbol{"plus"};
inline constexpr QLatin1StringView chevronDownSymbol{"chevron.down"};
inline constexpr QLatin1StringView menuSettingsImage{"menu_settings"};

inline constexpr QLatin1StringView moreButtonDescription{"More"};
inline constexpr QLatin1StringView observationErrorPrefix{"An error occurred: "};

} // namespace tessary::ControlKeys
