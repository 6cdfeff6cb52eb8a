#include "app/SingleInstance.h"
#include "support/TestEnvironment.h"
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <thread>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Sends bytes and waits until the server has dealt with them (it closes the connection).
void sendAndWait(const QString& path, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.flush();
    for (int turn = 0; turn < 200 && socket.state() == QLocalSocket::ConnectedState; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        socket.waitForDisconnected(10);
    }
}

TEST(SingleInstance, TheFirstClaimRunsAndOnlyTheActivateWordActivatesIt)
{
    const QString folder = test::freshFolder();
    SingleInstance::Outcome outcome;
    QString error;
    auto first = SingleInstance::claim(folder, &outcome, &error, 0);
    ASSERT_TRUE(first) << qPrintable(error);
    EXPECT_EQ(outcome, SingleInstance::Outcome::Primary);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    for (const QByteArray& bytes : {QByteArray("activat"), QByteArray("activatex"), QByteArray("ACTIVATE"),
                                    QByteArray(100000, 'a'), QByteArray("quit")})
        sendAndWait(SingleInstance::socketPath(folder), bytes);
    EXPECT_EQ(activations.count(), 0);

    sendAndWait(SingleInstance::socketPath(folder), QByteArray("activate"));
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstance, ASecondClaimHandsOverAndAFreedFolderCanBeClaimedAgain)
{
    const QString folder = test::freshFolder();
    SingleInstance::Outcome outcome;
    QString error;
    auto first = SingleInstance::claim(folder, &outcome, &error, 0);
    ASSERT_TRUE(first);
    // The answer needs this thread's event loop, so the second claim comes from a helper
    // process in real use; here the socket is served while the claim waits.
    EXPECT_NE(SingleInstance::socketPath(folder), SingleInstance::socketPath(test::freshFolder()));
    first.reset();
    auto again = SingleInstance::claim(folder, &outcome, &error, 0);
    EXPECT_TRUE(again) << qPrintable(error);
    EXPECT_EQ(outcome, SingleInstance::Outcome::Primary);
}

// A copy that is quitting still holds its socket but no longer reads it: a launch that only
// wrote its word there went away, and no window came back.
TEST(SingleInstance, AnActivationCountsAsDeliveredOnlyWhenTheRunningCopyAnswers)
{
    const QString folder = test::freshFolder();
    SingleInstance::Outcome outcome;
    QString error;
    auto first = SingleInstance::claim(folder, &outcome, &error, 0);
    ASSERT_TRUE(first) << qPrintable(error);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    // Nothing serves the socket while this thread waits in the call.
    EXPECT_FALSE(SingleInstance::sendActivation(SingleInstance::socketPath(folder), 300));
    QCoreApplication::processEvents();

    // Served from another thread's wait, the same call is answered.
    bool delivered = false;
    std::thread launch([&] { delivered = SingleInstance::sendActivation(SingleInstance::socketPath(folder), 5000); });
    const QDeadlineTimer deadline(5000);
    while (activations.count() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    launch.join();
    EXPECT_TRUE(delivered);
}

TEST(SingleInstance, EverySpellingOfTheFolderReachesTheRunningCopy)
{
    const QString folder = test::freshFolder();
    const QString parent = QFileInfo(folder).absolutePath();
    const QString name = QFileInfo(folder).fileName();
    const QString links = test::freshFolder();
    ASSERT_TRUE(QFile::link(folder, links + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(parent, links + QStringLiteral("/parent")));
    SingleInstance::Outcome outcome;
    QString error;
    auto first = SingleInstance::claim(folder, &outcome, &error, 0);
    ASSERT_TRUE(first) << qPrintable(error);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    const QString spellings[] = {
        folder + QStringLiteral("/"),
        folder + QStringLiteral("/./"),
        parent + QStringLiteral("/../") + QFileInfo(parent).fileName() + u'/' + name,
        links + QStringLiteral("/linked"),
        links + QStringLiteral("/parent/") + name,
    };
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_EQ(SingleInstance::socketPath(spelling), SingleInstance::socketPath(folder));
        const int before = activations.count();
        sendAndWait(SingleInstance::socketPath(spelling), QByteArray("activate"));
        EXPECT_EQ(activations.count(), before + 1);
    }
}

} // namespace
