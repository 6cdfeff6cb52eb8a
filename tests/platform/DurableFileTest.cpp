/*
 * Checks that a file write replaces the content, sets the permissions its mode asks for, and
 * leaves the old file alone when it fails. The tests write into fresh folders and read the results
 * back from the disk without the class under test.
 */
#include "platform/DurableFile.h"
#include "support/TestEnvironment.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessary::test {

namespace {
mode_t permissions(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(DurableFileTest, PrivateFilesAreTheOwnersAloneAndUserFilesFollowTheUmask)
{
    const QString folder = freshFolder();
    // Fixed so that the expected mode of a user file does not depend on who runs the test: 0666
    // without 0022 is 0644.
    const mode_t mask = ::umask(0022);
    const struct {
        DurableFile::Mode mode;
        mode_t expected;
    } cases[] = {{DurableFile::Mode::privateFile, 0600}, {DurableFile::Mode::userFile, 0644}};
    for (const auto& c : cases) {
        const QString path = folder + QStringLiteral("/file-%1").arg(int(c.mode));
        ASSERT_TRUE(DurableFile::write(path, "first", nullptr, c.mode));
        // The second write meets an existing file, and the mode must hold after the replacement
        // too.
        ASSERT_TRUE(DurableFile::write(path, "second", nullptr, c.mode));
        EXPECT_EQ(permissions(path), c.expected) << int(c.mode);
        EXPECT_EQ(contents(path), QByteArray("second"));
    }
    ::umask(mask);
}

TEST(DurableFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    // No temporary file can be named beside a name this long, whoever runs the test.
    const QString path = freshFolder() + u'/' + QString(250, u'x');
    // Created directly, as the name itself still fits the usual limit of 255 bytes; only a longer
    // temporary name does not.
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    QString error;
    EXPECT_FALSE(DurableFile::write(path, "new", &error, DurableFile::Mode::userFile));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("old"));
}

} // namespace tessary::test
