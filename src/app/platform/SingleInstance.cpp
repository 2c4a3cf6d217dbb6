#include "platform/SingleInstance.h"

#include "common/ApplicationIdentifier.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolet {

namespace {

constexpr int connectMilliseconds = 1000;
constexpr int answerMilliseconds = 3000;
constexpr int lockMilliseconds = 5000;
const QByteArray acknowledgement = "ok\n";

// Only a folder that no other user can write to (or has planted) may hold the socket: a real
// folder, not a link, owned by us and closed to everyone else.
bool isPrivateFolder(const QString &folder)
{
    struct stat info = {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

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
    // Qt falls back from XDG_RUNTIME_DIR to a folder of ours in the temporary folder, and answers
    // nothing when that one is unusable too (taken by another user, say). Never the shared
    // temporary folder itself.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isPrivateFolder(folder))
        return {};
    return folder + u'/' + ApplicationIdentifier + QStringLiteral(".socket");
}

bool SingleInstance::claim(const QStringList &arguments)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return true;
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
