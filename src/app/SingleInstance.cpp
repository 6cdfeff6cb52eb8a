#include "app/SingleInstance.h"
#include "platform/DataFolder.h"
#include "platform/FileLock.h"
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace tessary {

namespace {
const QByteArray activate(SingleInstance::activateMessage);
// The running copy's answer once it has taken the word: a copy that is quitting still holds
// its socket, and the kernel takes the word for it without anyone reading.
const QByteArray answer("shown");
// A peer that says nothing useful within this time is dropped.
constexpr int peerTimeoutMilliseconds = 2000;
} // namespace

QString SingleInstance::socketPath(const QString& dataFolder)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The folder as the file system resolves it, so every spelling of it and every link to it
    // finds the same running copy.
    const QFileInfo info(dataFolder);
    const QString canonical = info.canonicalFilePath();
    const QByteArray folder = (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    return runtime + QStringLiteral("/tessary-") + QString::fromLatin1(hash) + QStringLiteral(".socket");
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& dataFolder, Outcome* outcome, QString* error,
                                                      int waitMilliseconds)
{
    DataFolder::ensurePrivateFolder(dataFolder);
    const QString socket = socketPath(dataFolder);
    // Nothing can run on a folder it cannot write; a copy started before may still answer.
    if (const QString problem = DataFolder::writeProblem(dataFolder); !problem.isEmpty()) {
        if (sendActivation(socket)) {
            *outcome = Outcome::HandedOver;
            return nullptr;
        }
        if (error)
            *error = QStringLiteral("Tessary cannot write to its data folder %1 (%2).").arg(dataFolder, problem);
        *outcome = Outcome::Failed;
        return nullptr;
    }
    const QString lockPath = dataFolder + QStringLiteral("/Tessary.instance.lock");
    const QDeadlineTimer deadline(waitMilliseconds);
    QString lockError;
    for (;;) {
        if (std::unique_ptr<FileLock> lock = FileLock::tryAcquire(lockPath, &lockError)) {
            // Holding the lock, any socket left at the path is a dead instance's.
            QLocalServer::removeServer(socket);
            auto* server = new QLocalServer;
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(socket)) {
                if (error)
                    *error = QStringLiteral("Tessary cannot listen at %1: %2").arg(socket, server->errorString());
                delete server;
                *outcome = Outcome::Failed;
                return nullptr;
            }
            *outcome = Outcome::Primary;
            return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(lock), server));
        }
        if (sendActivation(socket)) {
            *outcome = Outcome::HandedOver;
            return nullptr;
        }
        // The holder may still be starting, or the lock cannot be taken at all.
        const bool held = lockError.contains(QLatin1String("held by another process"));
        if (deadline.hasExpired() || !held) {
            if (error)
                *error = held ? QStringLiteral("Tessary is already running for %1 but does not answer (%2).").arg(dataFolder, lockError)
                              : QStringLiteral("Tessary cannot lock its data folder %1 (%2).").arg(dataFolder, lockError);
            *outcome = Outcome::Failed;
            return nullptr;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::sendActivation(const QString& path, int timeoutMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(activate);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    const QDeadlineTimer deadline(timeoutMilliseconds);
    QByteArray received;
    while (received.size() < answer.size() && !deadline.hasExpired()
           && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(deadline.remainingTime()))))
        received += socket.read(answer.size() - received.size());
    socket.abort();
    return received == answer;
}

SingleInstance::SingleInstance(std::unique_ptr<FileLock> lock, QLocalServer* server) : m_lock(std::move(lock)), m_server(server)
{
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance()
{
    m_server->close();
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        QTimer::singleShot(peerTimeoutMilliseconds, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    // Only the one word is accepted; anything longer or different ends the connection.
    QByteArray received = socket->property("received").toByteArray();
    received += socket->read(activate.size() + 1 - received.size());
    if (received == activate) {
        socket->setProperty("received", QByteArray());
        socket->write(answer);
        // Leaves once the answer is written.
        socket->disconnectFromServer();
        emit activationRequested();
        return;
    }
    if (!activate.startsWith(received)) {
        socket->abort();
        return;
    }
    socket->setProperty("received", received);
}

} // namespace tessary
