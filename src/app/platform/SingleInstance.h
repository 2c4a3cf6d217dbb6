#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace tavolet {

/// One Tavolet per user session. The first launch listens on a local socket in the user's private
/// runtime folder (`XDG_RUNTIME_DIR`, or the one Qt keeps in the temporary folder); a later launch
/// hands its arguments to it and ends. A lock file around the check makes two launches at the same
/// moment agree on which one runs, and a socket left behind by a crashed instance is taken over.
/// Without a private folder there is no check: in a folder other users can write to, any of them
/// could plant a socket that answers for us and so keep Tavolet from starting.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    /// The socket's path: in the runtime folder, named after the application identifier. Empty when
    /// there is no runtime folder that only this user can reach (a folder of this user's, mode 0700).
    static QString socketPath();

    /// True when this process is now the running instance; false when a running instance took
    /// `arguments` (the caller then ends). When the socket cannot be created at all, the process
    /// runs anyway (true): a second icon beats no icon. So it does without a private runtime folder.
    bool claim(const QStringList &arguments);

Q_SIGNALS:
    /// A later launch handed over its arguments (without the executable's path).
    void argumentsReceived(const QStringList &arguments);

private:
    void accept();

    QLocalServer *m_server = nullptr;
};

} // namespace tavolet
