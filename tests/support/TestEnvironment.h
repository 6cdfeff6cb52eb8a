#pragma once
#include <QString>

namespace tessary::test {

// Points the data folder at a fresh temporary folder for this test program.
void useTemporaryDataFolder();
// A fresh, empty folder for one test.
QString freshFolder();

} // namespace tessary::test
