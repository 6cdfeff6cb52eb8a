#pragma once
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace tessary::test {

// A fresh default database of every model class in a temporary folder, and a fixed clock.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setNow(Date(1'750'000'000));
        db::Database::setDefaultConfiguration(
            ModelSchema::configuration(freshFolder() + QStringLiteral("/default.sqlite"), 1));
        m_db = &db::Database::defaultDatabase();
    }
    void TearDown() override
    {
        MainQueue::drain();
        db::Database::closeDefaultDatabase();
        Clock::reset();
    }

    // Runs the block in one write of the default database.
    void write(const std::function<void()>& block) { m_db->write(block); }

    static Decimal dec(std::string_view text) { return *Decimal::parse(text); }

    // A timed stretch or an adjustment at the end of the item's timing items; inside a write.
    std::shared_ptr<JobTimingItem> addStretch(JobItem& item, Date start, double seconds)
    {
        return addTiming(JobTimingItem::create(item, item.timingItems().count(), *m_db), start, seconds);
    }
    std::shared_ptr<JobTimingItem> addAdjustment(JobItem& item, Date anchor, double seconds)
    {
        return addTiming(JobTimingItem::createAdjustment(item, item.timingItems().count(), *m_db), anchor, seconds);
    }

    db::Database* m_db = nullptr;

private:
    static std::shared_ptr<JobTimingItem> addTiming(std::shared_ptr<JobTimingItem> timing, Date start, double seconds)
    {
        timing->setStartDate(start);
        timing->setDuration(seconds);
        return timing;
    }
};

} // namespace tessary::test
