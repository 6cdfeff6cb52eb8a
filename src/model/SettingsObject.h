/*
 * Gives derived records a common set of billing settings: rates, rounding, distance unit and three
 * taxes. The values live in the database object and are reached by the indexes in F, with thin
 * typed accessors on top. Rates are kept in data fields and converted by decimalField and
 * setDecimalField. The flags are independent of the values they belong to, so setting a rate does
 * not switch it on.
 */
#pragma once
#include "model/BaseObject.h"

namespace tessary {

// These numbers are written to the database by setRoundMethod, so renumbering them would change
// the meaning of stored records.
enum class RoundMethod : int64_t { up = 0, down = 1, nearest = 2 };

// The billing settings that travel down the account tree when objects are created.
class SettingsObject : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int {
            // Indexes continue after the inherited fields, and a derived class starts at count in
            // turn, as Payment does with client. An entry inserted here shifts all later ones, so
            // fields() must change at the same place.
            hourlyRate_data = BaseObject::F::count,
            usesCustomHourlyRate,
            mileageRate_data,
            usesCustomMileageRate,
            mileageUnit_data,
            roundMethod_data,
            roundMinutes,
            shouldRoundHours,
            usesCustomRounding,
            tax1Used,
            tax2Used,
            tax3Used,
            tax2isCumulative,
            tax3isCumulative,
            tax1Name,
            tax2Name,
            tax3Name,
            tax1Rate_data,
            tax2Rate_data,
            tax3Rate_data,
            count
        };
    };
    // Static and not virtual: a derived class calls it by name and appends its own fields when it
    // builds its schema.
    static std::vector<db::FieldSpec> fields();

    Decimal hourlyRate() const { return decimalField(F::hourlyRate_data); }
    void setHourlyRate(const Decimal& rate) { setDecimalField(F::hourlyRate_data, rate); }
    // The one virtual accessor here, so a derived class may answer with something other than the
    // stored rate. setMileageRate still writes this object's own field.
    virtual Decimal mileageRate() const { return decimalField(F::mileageRate_data); }
    void setMileageRate(const Decimal& rate) { setDecimalField(F::mileageRate_data, rate); }
    Decimal tax1Rate() const { return decimalField(F::tax1Rate_data); }
    void setTax1Rate(const Decimal& rate) { setDecimalField(F::tax1Rate_data, rate); }
    Decimal tax2Rate() const { return decimalField(F::tax2Rate_data); }
    void setTax2Rate(const Decimal& rate) { setDecimalField(F::tax2Rate_data, rate); }
    Decimal tax3Rate() const { return decimalField(F::tax3Rate_data); }
    void setTax3Rate(const Decimal& rate) { setDecimalField(F::tax3Rate_data, rate); }
    // Tax 1 to 3 by number.
    Decimal taxRate(int tax) const;
    bool taxUsed(int tax) const;
    QString taxName(int tax) const;

    bool usesCustomHourlyRate() const { return getBool(F::usesCustomHourlyRate); }
    // Changes the flag alone; the stored rate is kept, so it is still there when the flag is
    // turned on again.
    void setUsesCustomHourlyRate(bool on) { setBool(F::usesCustomHourlyRate, on); }
    bool usesCustomMileageRate() const { return getBool(F::usesCustomMileageRate); }
    void setUsesCustomMileageRate(bool on) { setBool(F::usesCustomMileageRate, on); }
    bool usesCustomRounding() const { return getBool(F::usesCustomRounding); }
    void setUsesCustomRounding(bool on) { setBool(F::usesCustomRounding, on); }

    // False for the first distance unit (kilometres), true for the second (miles).
    bool mileageUnit() const { return getInt(F::mileageUnit_data) == 1; }
    // Writes just 0 or 1, while the getter treats every code except 1 as the first unit.
    void setMileageUnit(bool second) { setInt(F::mileageUnit_data, second ? 1 : 0); }
    RoundMethod roundMethod() const;
    void setRoundMethod(RoundMethod method) { setInt(F::roundMethod_data, static_cast<int64_t>(method)); }
    int64_t roundMinutes() const { return getInt(F::roundMinutes); }
    // Stored as given, zero and negative numbers included; a caller has to keep the value
    // sensible.
    void setRoundMinutes(int64_t minutes) { setInt(F::roundMinutes, minutes); }
    bool shouldRoundHours() const { return getBool(F::shouldRoundHours); }
    void setShouldRoundHours(bool on) { setBool(F::shouldRoundHours, on); }

    bool tax1Used() const { return getBool(F::tax1Used); }
    void setTax1Used(bool on) { setBool(F::tax1Used, on); }
    bool tax2Used() const { return getBool(F::tax2Used); }
    void setTax2Used(bool on) { setBool(F::tax2Used, on); }
    bool tax3Used() const { return getBool(F::tax3Used); }
    void setTax3Used(bool on) { setBool(F::tax3Used, on); }
    // Tax 2 and tax 3 have such a flag; tax 1 has none.
    bool tax2isCumulative() const { return getBool(F::tax2isCumulative); }
    void setTax2isCumulative(bool on) { setBool(F::tax2isCumulative, on); }
    bool tax3isCumulative() const { return getBool(F::tax3isCumulative); }
    void setTax3isCumulative(bool on) { setBool(F::tax3isCumulative, on); }
    QString tax1Name() const { return getString(F::tax1Name); }
    void setTax1Name(const QString& name) { setString(F::tax1Name, name); }
    QString tax2Name() const { return getString(F::tax2Name); }
    void setTax2Name(const QString& name) { setString(F::tax2Name, name); }
    QString tax3Name() const { return getString(F::tax3Name); }
    void setTax3Name(const QString& name) { setString(F::tax3Name, name); }

    // Looks at the flags and not at the rates, so a tax that is in use with a rate of zero still
    // counts.
    bool hasTaxes() const { return tax1Used() || tax2Used() || tax3Used(); }

    // Copies this object's settings onto the other one; identity and creation date stay.
    void copySettings(SettingsObject& other) const;

protected:
    // Protected, so that settings exist only as part of a derived record, which passes its own
    // full schema up to the base.
    explicit SettingsObject(const db::ClassSchema& schema) : BaseObject(schema) {}
    SettingsObject(const db::ClassSchema& schema, db::LoadTag tag) : BaseObject(schema, tag) {}
};

} // namespace tessary
