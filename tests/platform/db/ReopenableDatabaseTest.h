#pragma once
#include "TestClasses.h"
#include "platform/db/Database.h"
#include "support/TestEnvironment.h"
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace tessary::test {

// A database file of its own in a fresh folder, which a test can close and open again.
class ReopenableDatabaseTest : public ::testing::Test {
protected:
    explicit ReopenableDatabaseTest(QString fileName) : m_fileName(std::move(fileName)) {}

    void SetUp() override
    {
        m_path = freshFolder() + u'/' + m_fileName;
        reopen();
    }
    void reopen()
    {
        m_db.reset();
        db::OpenResult result = db::Database::open(testConfiguration(m_path));
        ASSERT_TRUE(result.database) << result.error.toStdString();
        m_db = std::move(result.database);
    }

    QString m_path;
    std::unique_ptr<db::Database> m_db;

private:
    QString m_fileName;
};

} // namespace tessary::test
