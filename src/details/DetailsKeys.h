#pragma once
#include <QLatin1StringView>

// Texts of the client and profile panes.
namespace tessary::DetailsKeys {

inline constexpr QLatin1StringView newClientName{"New Client"};

inline constexpr QLatin1StringView nameLabel{"Name:"};
inline constexpr QLatin1StringView addressLabel{"Address:"};
inline constexpr QLatin1StringView pictureLabel{"Picture:"};
inline constexpr QLatin1StringView logoLabel{"Logo:"};
inline constexpr char16_t chooseImage[] = u"Choose\u2026";
inline constexpr QLatin1StringView removeImage{"Remove"};
inline constexpr QLatin1StringView chooseImageTitle{"Choose a Picture"};
inline constexpr QLatin1StringView hourlyRateLabel{"Hourly rate:"};
inline constexpr QLatin1StringView mileageRateLabel{"Mileage rate:"};
inline constexpr QLatin1StringView miles{"Miles"};
inline constexpr QLatin1StringView kilometres{"Kilometres"};
inline constexpr QLatin1StringView roundTime{"Round time"};
inline constexpr QLatin1StringView roundUp{"Up"};
inline constexpr QLatin1StringView roundDown{"Down"};
inline constexpr QLatin1StringView roundNearest{"Nearest"};
inline constexpr QLatin1StringView minutesLabel{"minutes"};
inline constexpr QLatin1StringView taxLabel{"Tax %1"};
inline constexpr QLatin1StringView taxRateLabel{"%"};
inline constexpr QLatin1StringView cumulative{"Cumulative"};
inline constexpr QLatin1StringView dueDateLabel{"Invoices due after:"};
inline constexpr QLatin1StringView day{"Day"};
inline constexpr QLatin1StringView days{"Days"};
inline constexpr QLatin1StringView week{"Week"};
inline constexpr QLatin1StringView weeks{"Weeks"};
inline constexpr QLatin1StringView month{"Month"};
inline constexpr QLatin1StringView months{"Months"};
inline constexpr QLatin1StringView templateLabel{"Invoice template:"};
inline constexpr QLatin1StringView invoiceNumberLabel{"Invoice number:"};
inline constexpr char16_t customize[] = u"Customize\u2026";
inline constexpr QLatin1StringView deleteProfile{"Delete Profile"};
inline constexpr QLatin1StringView deleteButton{"Delete"};
inline constexpr QLatin1StringView cancelButton{"Cancel"};
inline constexpr QLatin1StringView deleteProfileMessage{"Delete \"%1\"?"};
inline constexpr QLatin1StringView deleteProfileInformative{"Are you sure you want to delete the profile \"%1\"?"};

inline constexpr QLatin1StringView regionLabel{"Region:"};
inline constexpr QLatin1StringView languageLabel{"Language:"};
inline constexpr QLatin1StringView dateFormatLabel{"Date format:"};
inline constexpr QLatin1StringView currencyFormatLabel{"Currency format:"};
inline constexpr QLatin1StringView invoiceTimeLabel{"Invoice times:"};
inline constexpr QLatin1StringView shortStyle{"Short"};
inline constexpr QLatin1StringView mediumStyle{"Medium"};
inline constexpr QLatin1StringView longStyle{"Long"};
inline constexpr QLatin1StringView fullStyle{"Full"};
inline constexpr QLatin1StringView currencyStyle{"Currency"};
inline constexpr QLatin1StringView accountingStyle{"Accounting"};
inline constexpr QLatin1StringView pluralStyle{"Currency Name"};
inline constexpr QLatin1StringView isoCodeStyle{"ISO Code"};
inline constexpr QLatin1StringView hoursAndMinutes{"Hours and Minutes"};
inline constexpr QLatin1StringView decimalHours{"Decimal Hours"};
inline constexpr QLatin1StringView examplesSeparator{"  /  "};
inline constexpr QLatin1StringView decimalHoursFallback{"12.34"};

inline constexpr QLatin1StringView invoiceNumberStoryboard{"InvoiceNumberFormat"};
inline constexpr QLatin1StringView invoiceNumberSheetIdentifier{"InvoiceNumberSheetIdentifier"};

} // namespace tessary::DetailsKeys
