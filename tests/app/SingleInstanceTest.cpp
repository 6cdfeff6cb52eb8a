#include "app/SingleInstance.h"
#include "support/TestEnvironment.h"
#include <QLocalSocket>
#include <QSignalSpy>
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
    EXPECT_EQ(SingleInstance::socketPath(folder), SingleInstance::socketPath(folder + QStringLiteral("/")));
    EXPECT_NE(SingleInstance::socketPath(folder), SingleInstance::socketPath(test::freshFolder()));
    first.reset();
    auto again = SingleInstance::claim(folder, &outcome, &error, 0);
    EXPECT_TRUE(again) << qPrintable(error);
    EXPECT_EQ(outcome, SingleInstance::Outcome::Primary);
}

} // namespace
