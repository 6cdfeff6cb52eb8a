#include "PickerTestSupport.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include <gtest/gtest.h>

namespace {

// One zone and one locale for the whole program: the shared date picker keeps its calendar.
class PickerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        tessary::Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
        tessary::DateFormatter::overrideLocalTimeZone(QString::fromLatin1(tessary::test::pickerTimeZone));
    }
    void TearDown() override { tessary::Clock::reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PickerEnvironment);

} // namespace
