#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tessary {

class FileLock;

// One running Tessary per data folder. The first launch holds a kernel lock in the data folder
// for its whole life and listens on a private socket; a later launch asks it to show its window
// and goes away.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Primary,   // this process runs the application
        HandedOver, // the running one was asked to activate; exit 0
        Failed,    // neither; error says why
    };

    static constexpr const char* activateMessage = "activate";

    // The socket's path for a data folder: in the user's runtime folder, named after the folder.
    static QString socketPath(const QString& dataFolder);

    // Claims the data folder. waitMilliseconds bounds the retries when the first process holds
    // the lock but does not listen yet.
    static std::unique_ptr<SingleInstance> claim(const QString& dataFolder, Outcome* outcome, QString* error,
                                                 int waitMilliseconds = 5000);
    ~SingleInstance() override;

    // Sends the activation to the process listening at the path; true when it answered that it
    // took it.
    static bool sendActivation(const QString& path, int timeoutMilliseconds = 1000);

signals:
    // A later launch asked for the main window.
    void activationRequested();

private:
    SingleInstance(std::unique_ptr<FileLock> lock, QLocalServer* server);
    void acceptConnection();
    void readMessage(QLocalSocket* socket);

    std::unique_ptr<FileLock> m_lock;
    QLocalServer* m_server;
};

} // namespace tessary
