/*
 * Checks that the data folder named by an environment variable is created for its owner alone, and
 * when it is created again after being removed. The fixture points the variable at a path of its
 * own for each test, and the tests then read the permission bits from the disk.
 */
#include "platform/DataFolder.h"
#include "support/TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessary::test {

namespace {
// Gives 0 when the path cannot be read, so a missing folder never passes for one with mode 0700.
mode_t permissions(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Points the data folder at a folder of its own for one test.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = qgetenv(DataFolder::environmentVariable);
        // With this mask an ordinary new folder would get 0755, so finding 0700 shows that the
        // folder was narrowed on purpose.
        m_mask = ::umask(0022);
        m_data = freshFolder() + QStringLiteral("/data");
        qputenv(DataFolder::environmentVariable, m_data.toUtf8());
    }
    // The mask and the variable belong to the whole process and would leak into later tests.
    void TearDown() override
    {
        ::umask(m_mask);
        qputenv(DataFolder::environmentVariable, m_previous);
    }

    QString m_data;

private:
    QByteArray m_previous;
    mode_t m_mask = 0;
};
} // namespace

TEST_F(DataFolderTest, AFolderRemovedAfterItWasCheckedIsMadePrivateAgainWhenAWriteNeedsIt)
{
    ASSERT_EQ(DataFolder::path(), m_data);
    EXPECT_EQ(permissions(m_data), mode_t(0700));

    // Asking again does not go to the disk, so a removed folder stays away until a write.
    ASSERT_TRUE(QDir(m_data).removeRecursively());
    EXPECT_EQ(DataFolder::path(), m_data);
    EXPECT_FALSE(QFileInfo::exists(m_data));

    const QString images = m_data + QStringLiteral("/images");
    // Asking for the subfolder also brings back its missing parent, and both must be private.
    ASSERT_TRUE(DataFolder::ensurePrivateFolder(images));
    EXPECT_EQ(permissions(m_data), mode_t(0700));
    EXPECT_EQ(permissions(images), mode_t(0700));

    ASSERT_TRUE(QDir(m_data).removeRecursively());
    EXPECT_EQ(DataFolder::pathForWriting(), m_data);
    EXPECT_EQ(permissions(m_data), mode_t(0700));
}

TEST_F(DataFolderTest, AnotherFolderNamedByTheVariableIsCheckedInItsTurn)
{
    ASSERT_EQ(DataFolder::path(), m_data);
    const QString other = freshFolder() + QStringLiteral("/other");
    // The earlier check counts for the first folder only, so a new value has to be noticed and its
    // folder created.
    qputenv(DataFolder::environmentVariable, other.toUtf8());
    EXPECT_EQ(DataFolder::path(), other);
    EXPECT_EQ(permissions(other), mode_t(0700));
}

} // namespace tessary::test
