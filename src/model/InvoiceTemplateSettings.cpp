/*
 * Ties the keys of a template file to the fields of an InvoiceTemplate through one static table.
 * value() turns a field into a PropertyList of the row's kind, and apply() goes the other way,
 * leaving the field alone when the value is of another kind. copy() chains the two over the table,
 * so a row added there is copied with no further code.
 */
#include "model/InvoiceTemplateSettings.h"
#include "model/InvoiceTemplate.h"

namespace tessary {

const std::vector<InvoiceTemplateSettings::Setting>& InvoiceTemplateSettings::all()
{
    using T = InvoiceTemplate::F;
    // The kind alone picks the getter and setter in value() and apply(), so it has to match the
    // type of the field. Fields are plain ints here, and the compiler can't notice a mismatch.
    static const std::vector<Setting> settings{
        {"version", T::version, Kind::integer},
        {"backgroundColor", T::backgroundColor_data, Kind::string},
        {"backgroundImagePositioning", T::backgroundImagePositioning_data, Kind::integer},
        {"columnTranslationCost", T::columnTranslationCost, Kind::string},
        {"columnTranslationDescription", T::columnTranslationDescription, Kind::string},
        {"columnTranslationEndDate", T::columnTranslationEndDate, Kind::string},
        {"columnTranslationHours", T::columnTranslationHours, Kind::string},
        {"columnTranslationSingleDate", T::columnTranslationSingleDate, Kind::string},
        {"columnTranslationStartDate", T::columnTranslationStartDate, Kind::string},
        {"columnTranslationTax", T::columnTranslationTax, Kind::string},
        {"translationSubTotal", T::translationSubTotal, Kind::string},
        {"translationTotalBeforeTax", T::translationTotalBeforeTax, Kind::string},
        {"translationTotal", T::translationTotal, Kind::string},
        {"horizontalLineColor", T::horizontalLineColor_data, Kind::string},
        {"paperSizeWidth", T::paperSizeWidth, Kind::real},
        {"paperSizeHeight", T::paperSizeHeight, Kind::real},
        {"paperSizeUnit", T::paperSizeUnit_data, Kind::integer},
        {"showColorLabels", T::showColorLabels, Kind::boolean},
        {"showCostColumn", T::showCostColumn, Kind::boolean},
        {"showDescriptionColumn", T::showDescriptionColumn, Kind::boolean},
        {"showEndDate", T::showEndDate, Kind::boolean},
        {"showHorizontalLines", T::showHorizontalLines, Kind::boolean},
        {"showHoursColumn", T::showHoursColumn, Kind::boolean},
        {"showHoursTotal", T::showHoursTotal, Kind::boolean},
        {"showNotes", T::showNotes, Kind::boolean},
        {"showPerLineTax", T::showPerLineTax, Kind::boolean},
        {"showSeconds", T::showSeconds, Kind::boolean},
        {"showSectionHeadings", T::showSectionHeadings, Kind::boolean},
        {"showStartDate", T::showStartDate, Kind::boolean},
        {"showSubTotals", T::showSubTotals, Kind::boolean},
        {"showTax", T::showTax, Kind::boolean},
        {"showVerticalLines", T::showVerticalLines, Kind::boolean},
        {"showZeroCostTasks", T::showZeroCostTasks, Kind::boolean},
        {"taskBreakdownMethod", T::taskBreakdownMethod_data, Kind::integer},
        {"verticalLineColor", T::verticalLineColor_data, Kind::string},
    };
    return settings;
}

PropertyList InvoiceTemplateSettings::value(const InvoiceTemplate& owner, const Setting& setting)
{
    switch (setting.kind) {
    case Kind::integer:
        return owner.getInt(setting.field);
    case Kind::string:
        return owner.getString(setting.field);
    case Kind::real:
        // Widening a float to double is exact, so the narrowing in apply() gives back the same
        // float and a copy loses nothing.
        return static_cast<double>(owner.getFloat(setting.field));
    // Leaves the switch for the return below it, so the function ends in a return whatever the
    // kind holds.
    case Kind::boolean:
        break;
    }
    return owner.getBool(setting.field);
}

void InvoiceTemplateSettings::apply(InvoiceTemplate& owner, const Setting& setting, const PropertyList& value)
{
    switch (setting.kind) {
    case Kind::integer:
        // An empty result means a value of another kind; the field then keeps what it had, and the
        // caller isn't told.
        if (const auto number = value.integer())
            owner.setInt(setting.field, *number);
        break;
    case Kind::string:
        if (const QString* text = value.string())
            owner.setString(setting.field, *text);
        break;
    case Kind::real:
        // A whole number may arrive as an integer: a width of 612 fails the first test and is
        // stored as 612.0 by the second. Without that branch it would be dropped.
        if (const auto number = value.real())
            owner.setFloat(setting.field, static_cast<float>(*number));
        else if (const auto whole = value.integer())
            owner.setFloat(setting.field, static_cast<float>(*whole));
        break;
    case Kind::boolean:
        if (const auto flag = value.boolean())
            owner.setBool(setting.field, *flag);
        break;
    }
}

void InvoiceTemplateSettings::copy(const InvoiceTemplate& source, InvoiceTemplate& target)
{
    // Reading and applying use the same row, so the kinds agree. The target keeps its own version.
    for (const Setting& setting : all()) {
        if (setting.field == InvoiceTemplate::F::version)
            continue;
        apply(target, setting, value(source, setting));
    }
}

} // namespace tessary
