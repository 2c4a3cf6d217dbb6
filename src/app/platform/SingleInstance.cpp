#include "platform/SingleInstance.h"

#include "common/ApplicationIdentifier.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

namespace tavolet {

namespace {

constexpr int connectMilliseconds = 1000;
constexpr int answerMilliseconds = 3000;
constexpr int lockMilliseconds = 5000;
const QByteArray acknowledgement = "ok\n";

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u'/' + ApplicationIdentifier + QStringLiteral(".socket");
}

bool SingleInstance::claim(const QStringList &arguments)
{
    const QString path = socketPath();
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(lockMilliseconds); // without the lock, go on: the socket still decides

    QLocalSocket running;
    running.connectToServer(path);
    if (running.waitForConnected(connectMilliseconds)) {
        running.write(
            QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
        running.flush();
        QByteArray answer;
        while (!answer.endsWith('\n') && running.waitForReadyRead(answerMilliseconds))
            answer += running.readAll();
        if (answer == acknowledgement)
            return false;
        // Connected but no answer: an instance that hangs. Running a second one is the lesser evil.
        return true;
    }
    // Nobody answers: whatever socket file is there was left by an instance that is gone.
    QLocalServer::removeServer(path);
    m_server->listen(path);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine())
                return;
            const QJsonArray list = QJsonDocument::fromJson(peer->readLine()).array();
            QStringList arguments;
            for (const QJsonValue &value : list)
                arguments << value.toString();
            peer->write(acknowledgement);
            peer->flush();
            peer->disconnectFromServer();
            Q_EMIT argumentsReceived(arguments);
        });
    }
}

} // namespace tavolet
