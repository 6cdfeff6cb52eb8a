#pragma once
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

    db::Database* m_db = nullptr;
};

} // namespace tessary::test
