#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavolet {

/// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal) into an orderly quit of
/// the event loop, so the application's own shutdown runs: a sign-in still waiting for approval is
/// cancelled and its child process ended instead of being left behind.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    /// Installs the handlers; only one instance may exist.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavolet
