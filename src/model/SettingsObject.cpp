/*
 * Defines the stored billing settings that derived records share, and copies them from one record
 * to another. Derived classes put fields() in front of their own field list, so the order here
 * fixes the indexes for them too. Codes and tax numbers outside the expected range are mapped to a
 * fallback instead of being rejected. A new setting needs an entry in F, one at the same place in
 * fields(), and a line in copySettings if it is to travel.
 */
#include "model/SettingsObject.h"

namespace tessary {

std::vector<db::FieldSpec> SettingsObject::fields()
{
    using db::FieldType;
    // The base fields come first and the rest follow in the order of F. Only roundMinutes names a
    // default of its own, 15.
    return BaseObject::fields()
           + std::vector<db::FieldSpec>{{"hourlyRate_data", FieldType::Data},
                                        {"usesCustomHourlyRate", FieldType::Bool},
                                        {"mileageRate_data", FieldType::Data},
                                        {"usesCustomMileageRate", FieldType::Bool},
                                        {"mileageUnit_data", FieldType::Int},
                                        {"roundMethod_data", FieldType::Int},
                                        {"roundMinutes", FieldType::Int, nullptr, 15},
                                        {"shouldRoundHours", FieldType::Bool},
                                        {"usesCustomRounding", FieldType::Bool},
                                        {"tax1Used", FieldType::Bool},
                                        {"tax2Used", FieldType::Bool},
                                        {"tax3Used", FieldType::Bool},
                                        {"tax2isCumulative", FieldType::Bool},
                                        {"tax3isCumulative", FieldType::Bool},
                                        {"tax1Name", FieldType::String},
                                        {"tax2Name", FieldType::String},
                                        {"tax3Name", FieldType::String},
                                        {"tax1Rate_data", FieldType::Data},
                                        {"tax2Rate_data", FieldType::Data},
                                        {"tax3Rate_data", FieldType::Data}};
}

RoundMethod SettingsObject::roundMethod() const
{
    // Code 0 and any unknown code read as up, so a stored 7 behaves like 0.
    switch (getInt(F::roundMethod_data)) {
    case 1:
        return RoundMethod::down;
    case 2:
        return RoundMethod::nearest;
    default:
        return RoundMethod::up;
    }
}

Decimal SettingsObject::taxRate(int tax) const
{
    // There is no range check: 1 and 2 select their tax and every other number, 0 included,
    // selects tax 3. taxUsed and taxName choose in the same way, so the three agree for any
    // number.
    return tax == 1 ? tax1Rate() : tax == 2 ? tax2Rate() : tax3Rate();
}

bool SettingsObject::taxUsed(int tax) const
{
    return tax == 1 ? tax1Used() : tax == 2 ? tax2Used() : tax3Used();
}

QString SettingsObject::taxName(int tax) const
{
    return tax == 1 ? tax1Name() : tax == 2 ? tax2Name() : tax3Name();
}

void SettingsObject::copySettings(SettingsObject& other) const
{
    // The additional data is replaced as well, so whatever the other object held there before the
    // copy is lost.
    other.setAdditionalData(additionalData());
    // Rates travel as stored bytes, not decoded and archived again.
    other.setData(F::hourlyRate_data, getData(F::hourlyRate_data));
    other.setUsesCustomHourlyRate(usesCustomHourlyRate());
    // Reads the stored field and not mileageRate(), which is virtual, so an override in a derived
    // class has no influence on what is copied.
    other.setData(F::mileageRate_data, getData(F::mileageRate_data));
    other.setUsesCustomMileageRate(usesCustomMileageRate());
    // The unit and the round method pass through their typed accessors, which normalises unknown
    // codes: a stored unit of 5 reads as false and arrives as 0.
    other.setMileageUnit(mileageUnit());
    other.setRoundMethod(roundMethod());
    other.setRoundMinutes(roundMinutes());
    other.setShouldRoundHours(shouldRoundHours());
    other.setUsesCustomRounding(usesCustomRounding());
    other.setTax1Used(tax1Used());
    other.setTax2Used(tax2Used());
    other.setTax3Used(tax3Used());
    other.setTax2isCumulative(tax2isCumulative());
    other.setTax3isCumulative(tax3isCumulative());
    other.setTax1Name(tax1Name());
    other.setTax2Name(tax2Name());
    other.setTax3Name(tax3Name());
    other.setData(F::tax1Rate_data, getData(F::tax1Rate_data));
    other.setData(F::tax2Rate_data, getData(F::tax2Rate_data));
    other.setData(F::tax3Rate_data, getData(F::tax3Rate_data));
}

} // namespace tessary
