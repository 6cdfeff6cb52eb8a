#include "platform/FileLock.h"
#include "support/TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessary {
namespace {

TEST(FileLockTest, OneHolderAtATimeAndFreeAfterRelease)
{
    const QString path = QDir(test::freshFolder()).filePath(QStringLiteral("app.lock"));
    auto first = FileLock::tryAcquire(path);
    ASSERT_TRUE(first);
    QString error;
    EXPECT_FALSE(FileLock::tryAcquire(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("held by another process"))) << error.toStdString();
    first.reset();
    EXPECT_TRUE(FileLock::tryAcquire(path));
    EXPECT_TRUE(QFile::exists(path)); // kept, so every opener locks the same file
}

TEST(FileLockTest, AKilledHolderNeverLocksTheNextOneOut)
{
    const QString path = QDir(test::freshFolder()).filePath(QStringLiteral("app.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = FileLock::tryAcquire(path);
        const char byte = lock ? 1 : 0;
        [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_FALSE(FileLock::tryAcquire(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(FileLock::tryAcquire(path));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FileLockTest, RefusesALinkAndAMissingFolder)
{
    const QString folder = test::freshFolder();
    const QString target = QDir(folder).filePath(QStringLiteral("elsewhere"));
    const QString link = QDir(folder).filePath(QStringLiteral("app.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    QString error;
    EXPECT_FALSE(FileLock::tryAcquire(link, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(FileLock::tryAcquire(QDir(folder).filePath(QStringLiteral("no/such/app.lock"))));
}

} // namespace
} // namespace tessary
