#pragma once
#include <QString>

namespace tessary {

// A quantity or distance as invoices write it, whatever the locale: the shortest decimal that
// reads back as the same number, a whole number with ".0" ("3.0", "2.5", "100000.0"), and the
// exponent form outside 1e-4 ≤ |x| < 1e16 ("1e+16", "1e-05").
QString numberText(double value);

} // namespace tessary
