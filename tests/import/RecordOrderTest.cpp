#include "import/PreviousStore.h"
#include "import/PreviousStoreBuilder.h"
#include "import/RecordOrder.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

QStringList names(const Records& records)
{
    QStringList result;
    for (const PreviousRecord* record : records)
        result.push_back(record->text("name").value_or("·"));
    return result;
}

TEST(RecordOrder, TextsIntegersAndDates)
{
    const QString folder = test::freshFolder();
    PreviousStoreBuilder builder(folder);
    for (const Column& name : std::vector<Column>{QString("Work"), QString("home"), QString("Home"), nullptr,
                                                  QString("Zeta"), QString("alpha"), QString::fromUtf8("E\u0301clair")})
        builder.add("UserProfile", {{"name", name}});
    const std::vector<std::pair<QString, Column>> folders = {
        {"three", int64_t(3)}, {"minus", int64_t(-1)}, {"none", nullptr}, {"zero", int64_t(0)}, {"text", QString("x")}};
    for (const auto& [name, order] : folders)
        builder.add("JobFolder", {{"name", name}, {"displayOrder", order}});
    const Date may1(1'714'521'600.0);
    for (const auto& [name, day] : std::vector<std::pair<QString, double>>{{"3 May", 2}, {"1 May", 0}, {"2 May", 1}})
        builder.add("SubTask", {{"descriptionText", name}, {"startDate", PreviousStoreBuilder::date(may1.addingSeconds(day * 86400))}});
    builder.close();
    QString error;
    const auto store = PreviousStore::open(folder, ModelDescription::previousVersion(), &error);
    ASSERT_TRUE(store) << error.toStdString();

    // By scalar value after composition: capitals first, É after Z, the nameless one as its fallback.
    EXPECT_EQ(names(orderedByText(store->records("UserProfile"), "name", "Imported Profile")),
              QStringList({QString::fromUtf8("Home"), "·", "Work", "Zeta", "alpha", "home", QString::fromUtf8("E\u0301clair")}));
    // A missing or mistyped order comes last, keeping its place among such.
    EXPECT_EQ(names(orderedByInteger(store->records("JobFolder"), "displayOrder")),
              QStringList({"minus", "zero", "three", "none", "text"}));
    Records subTasks = orderedByDate(store->records("SubTask"), "startDate");
    ASSERT_EQ(subTasks.size(), 3u);
    EXPECT_EQ(subTasks[0]->text("descriptionText"), "1 May");
    EXPECT_EQ(subTasks[2]->text("descriptionText"), "3 May");
}

} // namespace
